#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "engine/core/DataError.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectWidget.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

namespace eng {

namespace {

// Atlas pages are powers of two on both sides, so texture coordinates (texel / size) are exact in float.
constexpr int kAtlasWidth = 1024;
constexpr int kMaxAtlasHeight = 4096;
constexpr int kPadding = 1;    // extruded border around every frame, so filtering never reads a neighbour
constexpr int kWhiteSide = 4;  // a block of white texels for solid fills

int PowerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

SDL_Texture* MakeTexture(SDL_Renderer* sdl, const Image& image, SDL_ScaleMode scale) {
    SDL_Texture* texture =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!texture) {
        throw std::runtime_error(std::string("cannot create a ") + std::to_string(image.width) + "x" +
                                 std::to_string(image.height) + " texture: " + SDL_GetError());
    }
    SDL_UpdateTexture(texture, nullptr, image.rgba.data(), image.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, scale);
    return texture;
}

// Copies `src` into `dst` at (x, y) and repeats its outermost pixels `pad` times around it. The cell must lie
// inside `dst`.
void BlitExtruded(const Image& src, Image& dst, int x, int y, int pad) {
    const size_t dstStride = static_cast<size_t>(dst.width) * 4;
    const size_t srcStride = static_cast<size_t>(src.width) * 4;
    for (int dy = -pad; dy < src.height + pad; ++dy) {
        const int sy = std::clamp(dy, 0, src.height - 1);
        const uint8_t* from = src.rgba.data() + static_cast<size_t>(sy) * srcStride;
        uint8_t* row = dst.rgba.data() + static_cast<size_t>(y + dy) * dstStride + static_cast<size_t>(x) * 4;
        std::memcpy(row, from, srcStride);
        for (int k = 1; k <= pad; ++k) {
            std::memcpy(row - static_cast<ptrdiff_t>(k) * 4, from, 4);
            std::memcpy(row + srcStride + static_cast<size_t>(k - 1) * 4, from + srcStride - 4, 4);
        }
    }
}

// Calls fn(line) for every line of `text`: its '\n'-separated lines, each broken at spaces so that it fits
// `width` pixels when width > 0 (a word wider than that gets a line of its own).
template <class F>
void ForEachLine(const Font& font, std::string_view text, float pixelHeight, float width, F&& fn) {
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view paragraph = text.substr(start, end - start);
        if (width <= 0.0f) {
            fn(paragraph);
        } else {
            size_t lineStart = 0;
            while (true) {
                size_t lineEnd = lineStart;
                size_t pos = lineStart;
                bool any = false;
                while (pos < paragraph.size()) {
                    size_t wordEnd = paragraph.find(' ', pos);
                    if (wordEnd == std::string_view::npos) wordEnd = paragraph.size();
                    const std::string_view candidate = paragraph.substr(lineStart, wordEnd - lineStart);
                    if (any && font.Measure(candidate, pixelHeight).x > width) break;
                    lineEnd = wordEnd;
                    any = true;
                    pos = wordEnd;
                    while (pos < paragraph.size() && paragraph[pos] == ' ')
                        ++pos;
                }
                fn(paragraph.substr(lineStart, lineEnd - lineStart));
                if (pos >= paragraph.size()) break;
                lineStart = pos;
            }
        }
        if (end == text.size()) break;
        start = end + 1;
    }
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, const std::string& fontPath) : sdl_(renderer), font_(fontPath) {
    if (!sdl_) throw std::invalid_argument("Renderer needs an SDL renderer");
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(sdl_, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // The glyphs' texture coordinates are atlas pixels over the texture size; a power-of-two height keeps
    // them exact in float, which the software renderer's rectangle path needs to hit the right texel rows.
    const Image& atlas = font_.Atlas();
    Image padded(atlas.width, PowerOfTwoAtLeast(atlas.height), {255, 255, 255, 0});
    std::copy(atlas.rgba.begin(), atlas.rgba.end(), padded.rgba.begin());
    fontHeight_ = static_cast<float>(padded.height);
    fontTexture_ = MakeTexture(sdl_, padded, SDL_ScaleModeLinear);
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

Renderer::~Renderer() {
    for (SDL_Texture* t : pages_)
        SDL_DestroyTexture(t);
    if (fontTexture_) SDL_DestroyTexture(fontTexture_);
}

Vec2 Renderer::outputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Renderer::BuildAtlas(const SpriteLibrary& library) {
    for (SDL_Texture* t : pages_)
        SDL_DestroyTexture(t);
    pages_.clear();
    entries_.assign(static_cast<size_t>(library.size()), AtlasEntry{});

    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl_, &info);
    int width = kAtlasWidth;
    int maxHeight = kMaxAtlasHeight;
    if (info.max_texture_width > 0) width = std::min(width, info.max_texture_width);
    if (info.max_texture_height > 0) maxHeight = std::min(maxHeight, info.max_texture_height);

    // Shelf packing, tallest frames first.
    std::vector<int> order(static_cast<size_t>(library.size()));
    for (int i = 0; i < library.size(); ++i)
        order[static_cast<size_t>(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return library.Get(a).frame.image.height > library.Get(b).frame.image.height;
    });
    struct Place {
        int page, x, y;
    };
    std::vector<Place> places(order.size(), Place{-1, 0, 0});
    std::vector<int> pageHeights{kWhiteSide};
    int page = 0, shelfX = kWhiteSide, shelfY = 0, shelfH = kWhiteSide;
    for (int index : order) {
        const Image& image = library.Get(index).frame.image;
        if (image.Empty()) continue;
        const int cellW = image.width + 2 * kPadding;
        const int cellH = image.height + 2 * kPadding;
        if (cellW > width || cellH > maxHeight) {
            const std::string& name = library.Get(index).name;
            throw DataError("sprites/" + name.substr(0, name.find('/')) + ".sprite: /frames/" +
                            name.substr(name.find('/') + 1) + ": " + std::to_string(image.width) + "x" +
                            std::to_string(image.height) + " is larger than a texture can be here (" +
                            std::to_string(width - 2 * kPadding) + "x" +
                            std::to_string(maxHeight - 2 * kPadding) + ")");
        }
        if (shelfX + cellW > width) {
            shelfY += shelfH;
            shelfX = 0;
            shelfH = 0;
        }
        if (shelfY + cellH > maxHeight) {
            ++page;
            pageHeights.push_back(0);
            shelfX = shelfY = shelfH = 0;
        }
        places[static_cast<size_t>(index)] = {page, shelfX, shelfY};
        shelfX += cellW;
        shelfH = std::max(shelfH, cellH);
        pageHeights[static_cast<size_t>(page)] =
            std::max(pageHeights[static_cast<size_t>(page)], shelfY + cellH);
    }

    std::vector<Image> images;
    for (int h : pageHeights)
        images.emplace_back(width, PowerOfTwoAtLeast(h));
    for (int y = 0; y < kWhiteSide; ++y) {
        for (int x = 0; x < kWhiteSide; ++x)
            images[0].SetPixel(x, y, {255, 255, 255, 255});
    }
    for (int i = 0; i < library.size(); ++i) {
        const Place& p = places[static_cast<size_t>(i)];
        if (p.page < 0) continue;
        const Image& image = library.Get(i).frame.image;
        Image& target = images[static_cast<size_t>(p.page)];
        BlitExtruded(image, target, p.x + kPadding, p.y + kPadding, kPadding);
        const float w = static_cast<float>(target.width);
        const float h = static_cast<float>(target.height);
        AtlasEntry& e = entries_[static_cast<size_t>(i)];
        e.page = p.page;
        e.u0 = static_cast<float>(p.x + kPadding) / w;
        e.v0 = static_cast<float>(p.y + kPadding) / h;
        e.u1 = static_cast<float>(p.x + kPadding + image.width) / w;
        e.v1 = static_cast<float>(p.y + kPadding + image.height) / h;
    }
    white_.page = 0;
    white_.u0 = white_.u1 = (kWhiteSide * 0.5f) / static_cast<float>(images[0].width);
    white_.v0 = white_.v1 = (kWhiteSide * 0.5f) / static_cast<float>(images[0].height);
    for (const Image& image : images)
        pages_.push_back(MakeTexture(sdl_, image, SDL_ScaleModeNearest));
    atlasLibrary_ = &library;
    atlasGeneration_ = library.generation();
}

Vec2 Renderer::ScreenToOutput(Vec2 screen) const {
    return {screen.x * output_.x / screen_.x, output_.y - screen.y * output_.y / screen_.y};
}

void Renderer::AddQuad(SDL_Texture* texture, const Quad& quad, Color color) {
    if (texture != batchTexture_ || vertices_.size() + 4 > 65536) {
        Flush();
        batchTexture_ = texture;
    }
    const uint8_t r = ToByte(color.r), g = ToByte(color.g), b = ToByte(color.b), a = ToByte(color.a);
    const int base = static_cast<int>(vertices_.size());
    Vec2 p2 = quad.p[2];
    // SDL's software renderer redraws two triangles that make a screen-aligned rectangle as a plain copy,
    // which assumes the texture is not turned: a quad turned by a quarter is nudged off that path.
    if (software_ && quad.p[0].x == quad.p[1].x) p2 = p2 + Vec2{0.01f, 0.01f};
    const float us[4] = {quad.u0, quad.u1, quad.u1, quad.u0};
    const float vs[4] = {quad.v1, quad.v1, quad.v0, quad.v0};
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = i == 2 ? p2 : quad.p[i];
        vertices_.push_back({p.x, p.y, r, g, b, a, us[i], vs[i]});
    }
    // That copy also takes the triangles' shared edge to run from the top-left corner to the bottom-right
    // one (output y runs down), so split the quad along the diagonal through its top-left corner.
    int topLeft = 0;
    for (int i = 1; i < 4; ++i) {
        if (quad.p[i].x + quad.p[i].y < quad.p[topLeft].x + quad.p[topLeft].y) topLeft = i;
    }
    static constexpr int kEvenSplit[6] = {0, 1, 2, 0, 2, 3};
    static constexpr int kOddSplit[6] = {1, 2, 3, 1, 3, 0};
    for (int i : (topLeft % 2 == 0 ? kEvenSplit : kOddSplit))
        indices_.push_back(base + i);
    ++quads_;
}

void Renderer::Flush() {
    if (!indices_.empty()) {
        const Vertex* v = vertices_.data();
        SDL_RenderGeometryRaw(sdl_, batchTexture_, &v->x, sizeof(Vertex),
                              reinterpret_cast<const SDL_Color*>(&v->r), sizeof(Vertex), &v->u,
                              sizeof(Vertex), static_cast<int>(vertices_.size()), indices_.data(),
                              static_cast<int>(indices_.size()), sizeof(int));
        ++drawCalls_;
    }
    vertices_.clear();
    indices_.clear();
}

void Renderer::Render(World& world) {
    drawCalls_ = 0;
    quads_ = 0;
    batchTexture_ = nullptr;
    output_ = outputSize();
    screen_ = world.input().screenSize();
    if (screen_.x <= 0.0f || screen_.y <= 0.0f) screen_ = output_;
    if (output_.x <= 0.0f || output_.y <= 0.0f) return;

    library_ = world.services().sprites;
    if (library_ && (library_ != atlasLibrary_ || library_->generation() != atlasGeneration_)) {
        BuildAtlas(*library_);
    } else if (!library_ && pages_.empty()) {
        static const SpriteLibrary empty;
        BuildAtlas(empty);
    }

    const Camera* camera = Camera::Main(world);
    const Color background = camera ? camera->backgroundColor() : Color{0.0f, 0.0f, 0.0f, 1.0f};
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, ToByte(background.r), ToByte(background.g), ToByte(background.b), 255);
    SDL_RenderClear(sdl_);

    if (camera) DrawWorld(world, *camera);

    canvases_.clear();
    world.FindAll(canvases_);
    SortCanvases(canvases_);
    for (const Canvas* canvas : canvases_) {
        if (canvas->IsActive()) DrawCanvas(*canvas);
    }
    Flush();
}

void Renderer::DrawWorld(World& world, const Camera& camera) {
    collected_.clear();
    world.FindAll(collected_);
    sorted_.clear();
    for (Renderable* r : collected_) {
        if (r->IsActive()) sorted_.push_back({r, r->object().position().y});
    }
    std::sort(sorted_.begin(), sorted_.end(), [](const Sorted& a, const Sorted& b) {
        if (a.renderable->sortingLayer() != b.renderable->sortingLayer()) {
            return a.renderable->sortingLayer() < b.renderable->sortingLayer();
        }
        if (a.renderable->sortingOrder() != b.renderable->sortingOrder()) {
            return a.renderable->sortingOrder() < b.renderable->sortingOrder();
        }
        if (a.y != b.y) return a.y > b.y;  // lower on the screen is nearer the viewer
        return a.renderable->serial() < b.renderable->serial();
    });

    const float ppu = camera.PixelsPerUnit(screen_.y);
    // The view moves in whole output pixels, so a following camera does not make the pixel art shimmer:
    // everything in the world keeps its pixel pattern while the view slides over it.
    Vec3 eye = camera.object().position();
    const float outX = ppu * output_.x / screen_.x, outY = ppu * output_.y / screen_.y;
    eye.x = std::round(eye.x * outX) / outX;
    eye.y = std::round(eye.y * outY) / outY;
    const auto toOutput = [&](float wx, float wy) {
        return ScreenToOutput({(wx - eye.x) * ppu + screen_.x * 0.5f, (wy - eye.y) * ppu + screen_.y * 0.5f});
    };
    const auto visible = [&](const Quad& q) {
        float minX = q.p[0].x, maxX = q.p[0].x, minY = q.p[0].y, maxY = q.p[0].y;
        for (const Vec2& p : q.p) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        return maxX >= 0.0f && minX <= output_.x && maxY >= 0.0f && minY <= output_.y;
    };

    for (const Sorted& s : sorted_) {
        if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(s.renderable)) {
            if (!library_) continue;
            const int index = sprite->ResolveSprite(*library_);
            if (index < 0) continue;
            const AtlasEntry& entry = entries_[static_cast<size_t>(index)];
            if (entry.page < 0) continue;
            const SpriteSheet::Frame& frame = library_->Get(index).frame;
            const SceneObject& o = sprite->object();
            const Vec3 position = o.position();
            const Vec3 scale = o.lossyScale();
            const bool flipX = sprite->flipX() != sprite->animationFlipX();
            const float sx = scale.x * (flipX ? -1.0f : 1.0f);
            const float sy = scale.y * (sprite->flipY() ? -1.0f : 1.0f);
            const float w = static_cast<float>(frame.image.width);
            const float h = static_cast<float>(frame.image.height);
            const float left = -frame.pivot.x / frame.ppu * sx, right = (w - frame.pivot.x) / frame.ppu * sx;
            const float top = frame.pivot.y / frame.ppu * sy, bottom = -(h - frame.pivot.y) / frame.ppu * sy;
            const float angle = o.rotation();
            const float c = std::cos(angle), sn = std::sin(angle);
            const auto corner = [&](float lx, float ly) {
                return toOutput(position.x + lx * c - ly * sn, position.y + lx * sn + ly * c);
            };
            Quad q{{corner(left, bottom), corner(right, bottom), corner(right, top), corner(left, top)},
                   entry.u0,
                   entry.v0,
                   entry.u1,
                   entry.v1};
            if (!visible(q)) continue;
            AddQuad(pages_[static_cast<size_t>(entry.page)], q,
                    Multiply(sprite->color(), sprite->animationTint()));
        } else if (const auto* particles = dynamic_cast<const ParticleRenderer*>(s.renderable)) {
            AtlasEntry entry = white_;
            float aspect = 1.0f;
            if (library_) {
                const int index = particles->ResolveSprite(*library_);
                if (index >= 0 && entries_[static_cast<size_t>(index)].page >= 0) {
                    entry = entries_[static_cast<size_t>(index)];
                    const Image& image = library_->Get(index).frame.image;
                    aspect = static_cast<float>(image.width) / static_cast<float>(image.height);
                }
            }
            SDL_Texture* texture = pages_[static_cast<size_t>(entry.page)];
            for (int i = 0; i < particles->particleCount(); ++i) {
                const ParticleRenderer::Particle& p = particles->particle(i);
                const float half = particles->SizeOf(p) * 0.5f;
                const float halfW = half * aspect;
                Quad q{{toOutput(p.position.x - halfW, p.position.y - half),
                        toOutput(p.position.x + halfW, p.position.y - half),
                        toOutput(p.position.x + halfW, p.position.y + half),
                        toOutput(p.position.x - halfW, p.position.y + half)},
                       entry.u0,
                       entry.v0,
                       entry.u1,
                       entry.v1};
                if (visible(q)) AddQuad(texture, q, particles->ColorOf(p));
            }
        }
    }
}

void Renderer::DrawCanvas(const Canvas& canvas) {
    DrawWidgetTree(canvas.object(), canvas.frame());
}

void Renderer::DrawWidgetTree(const SceneObject& object, const WidgetFrame& frame) {
    if (!object.IsAlive() || !object.activeInHierarchy()) return;
    DrawWidget(object, frame);
    for (const SceneObject* child : object.children()) {
        // A canvas below another one is drawn on its own, in its sorting order.
        if (!child->activeInHierarchy() || child->GetComponent<Canvas>()) continue;
        DrawWidgetTree(*child, RectWidget::ChildFrame(frame, *child));
    }
}

void Renderer::DrawWidget(const SceneObject& object, const WidgetFrame& frame) {
    if (const auto* image = object.GetComponent<UiImage>();
        image && image->IsActive() && image->color().a > 0.0f) {
        DrawImage(*image, frame);
    }
    if (const auto* text = object.GetComponent<UiText>(); text && text->IsActive() && !text->text().empty()) {
        DrawText(object, frame);
    }
}

void Renderer::DrawImage(const UiImage& image, const WidgetFrame& frame) {
    Rect r = frame.rect;
    AtlasEntry entry = white_;
    int slice = 0;
    Vec2 spriteSize{1.0f, 1.0f};
    if (!image.sprite().empty()) {
        const int index = library_ ? image.ResolveSprite(*library_) : -1;
        // An unknown sprite draws nothing rather than a solid block.
        if (index < 0 || entries_[static_cast<size_t>(index)].page < 0) return;
        entry = entries_[static_cast<size_t>(index)];
        const Image& src = library_->Get(index).frame.image;
        spriteSize = {static_cast<float>(src.width), static_cast<float>(src.height)};
        slice = std::min({image.slice(), src.width / 2, src.height / 2});
        if (image.preserveAspect() && slice <= 0) {
            const Vec2 size = r.size();
            const float fit = std::min(size.x / spriteSize.x, size.y / spriteSize.y);
            const Vec2 half = spriteSize * (fit * 0.5f);
            r = {r.center() - half, r.center() + half};
        }
    }
    SDL_Texture* texture = pages_[static_cast<size_t>(entry.page)];
    const auto quad = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
        Quad q{{ScreenToOutput(frame.ToScreen({x0, y0})), ScreenToOutput(frame.ToScreen({x1, y0})),
                ScreenToOutput(frame.ToScreen({x1, y1})), ScreenToOutput(frame.ToScreen({x0, y1}))},
               u0,
               v0,
               u1,
               v1};
        AddQuad(texture, q, image.color());
    };
    if (slice <= 0) {
        quad(r.min.x, r.min.y, r.max.x, r.max.y, entry.u0, entry.v0, entry.u1, entry.v1);
        return;
    }
    // Nine pieces: the edges keep `slice` sprite pixels at sliceScale each (less when the rectangle is too
    // small for both edges), the middle stretches.
    const Vec2 size = r.size();
    const float edge = static_cast<float>(slice) * image.sliceScale() * frame.unitScale;
    const float ex = std::min(edge, size.x * 0.5f), ey = std::min(edge, size.y * 0.5f);
    const float du = (entry.u1 - entry.u0) * static_cast<float>(slice) / spriteSize.x;
    const float dv = (entry.v1 - entry.v0) * static_cast<float>(slice) / spriteSize.y;
    const float xs[4] = {r.min.x, r.min.x + ex, r.max.x - ex, r.max.x};
    const float ys[4] = {r.min.y, r.min.y + ey, r.max.y - ey, r.max.y};  // bottom to top
    const float us[4] = {entry.u0, entry.u0 + du, entry.u1 - du, entry.u1};
    const float vs[4] = {entry.v1, entry.v1 - dv, entry.v0 + dv, entry.v0};  // texture rows run top down
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
            quad(xs[col], ys[row], xs[col + 1], ys[row + 1], us[col], vs[row + 1], us[col + 1], vs[row]);
        }
    }
}

void Renderer::DrawText(const SceneObject& object, const WidgetFrame& frame) {
    const UiText& text = *object.GetComponent<UiText>();
    const float pixelHeight = text.fontSize() * frame.unitScale;
    if (!(pixelHeight > 0.0f)) return;
    const std::string& content = text.text();
    const Rect& r = frame.rect;
    const float wrapWidth = text.wrap() ? std::max(r.size().x, 1.0f) : 0.0f;
    const float lineHeight = font_.LineHeight(pixelHeight);
    int lines = 0;
    ForEachLine(font_, content, pixelHeight, wrapWidth, [&lines](std::string_view) { ++lines; });
    const float blockHeight = lineHeight * static_cast<float>(lines);
    const int align = static_cast<int>(text.alignment());
    const int column = align % 3;  // 0 left, 1 centre, 2 right
    const int row = align / 3;     // 0 top, 1 middle, 2 bottom
    float top = r.max.y;
    if (row == 1) top = r.center().y + blockHeight * 0.5f;
    if (row == 2) top = r.min.y + blockHeight;
    const float texW = static_cast<float>(font_.Atlas().width);
    const float texH = fontHeight_;

    const auto drawPass = [&](Vec2 shift, Color color) {
        float lineTop = top;
        ForEachLine(font_, content, pixelHeight, wrapWidth, [&](std::string_view line) {
            font_.Layout(line, pixelHeight, &layout_);
            float x = r.min.x;
            if (column == 1) x = r.center().x - layout_.size.x * 0.5f;
            if (column == 2) x = r.max.x - layout_.size.x;
            for (const GlyphQuad& g : layout_.quads) {
                const float gx0 = x + g.x + shift.x, gx1 = gx0 + g.w;
                const float gy1 = lineTop - g.y + shift.y, gy0 = gy1 - g.h;
                Quad q{
                    {ScreenToOutput(frame.ToScreen({gx0, gy0})), ScreenToOutput(frame.ToScreen({gx1, gy0})),
                     ScreenToOutput(frame.ToScreen({gx1, gy1})), ScreenToOutput(frame.ToScreen({gx0, gy1}))},
                    static_cast<float>(g.srcX) / texW,
                    static_cast<float>(g.srcY) / texH,
                    static_cast<float>(g.srcX + g.srcW) / texW,
                    static_cast<float>(g.srcY + g.srcH) / texH};
                AddQuad(fontTexture_, q, color);
            }
            lineTop -= lineHeight;
        });
    };
    if (text.shadowColor().a > 0.0f) drawPass(text.shadowOffset() * frame.unitScale, text.shadowColor());
    drawPass({0.0f, 0.0f}, text.color());
}

Image Renderer::ReadPixels() const {
    const Vec2 size = outputSize();
    Image image(static_cast<int>(size.x), static_cast<int>(size.y));
    if (image.Empty()) return image;
    if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4) !=
        0) {
        throw std::runtime_error(std::string("cannot read the rendered pixels: ") + SDL_GetError());
    }
    return image;
}

}  // namespace eng
