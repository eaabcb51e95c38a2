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
#include "engine/render/SpriteLibrary.h"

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

// A colour channel as a byte, rounded half up as std::lround rounds it (a float plus one half is exact in a
// double, so the truncation is the rounding) without its library call, four of which every quad made.
uint8_t ToByte(float v) {
    if (!(v > 0.0f)) return 0;  // NaN too, as lround's out-of-range result cast to a byte
    if (v >= 1.0f) return 255;
    return static_cast<uint8_t>(static_cast<int>(static_cast<double>(v * 255.0f) + 0.5));
}

// The software renderer blends a texture fastest when it is in the canvas's format (ARGB8888, the format of
// SDL's own optimised blitters); the accelerated renderers take RGBA as it is.
SDL_Texture* MakeTexture(SDL_Renderer* sdl, const Image& image, SDL_ScaleMode scale, bool software) {
    const Uint32 format = software ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32;
    SDL_Texture* texture =
        SDL_CreateTexture(sdl, format, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!texture) {
        throw std::runtime_error(std::string("cannot create a ") + std::to_string(image.width) + "x" +
                                 std::to_string(image.height) + " texture: " + SDL_GetError());
    }
    UploadImage(texture, image);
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

// Whether `a` comes before `b` in a depth-first, self-first walk of the scene (World::FindAll's order, the
// order the UI lays out and hit-tests in). A null object comes first.
bool SceneOrderLess(const World& world, const SceneObject* a, const SceneObject* b) {
    if (a == b) return false;
    if (!a || !b) return !a;
    int da = a->Depth(), db = b->Depth();
    for (; da > db; --da) {
        a = a->parent();
        if (a == b) return false;  // b is an ancestor of a
    }
    for (; db > da; --db) {
        b = b->parent();
        if (a == b) return true;  // a is an ancestor of b
    }
    while (a->parent() != b->parent()) {
        a = a->parent();
        b = b->parent();
    }
    for (const SceneObject* o : a->parent() ? a->parent()->children() : world.roots()) {
        if (o == a) return true;
        if (o == b) return false;
    }
    return false;
}

// Back to front within a pass (see DrawKey).
bool DrawsBefore(const World& world, DrawSpace space, const DrawKey& a, const DrawKey& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (space == DrawSpace::Screen) {
        if (a.canvas != b.canvas) return SceneOrderLess(world, a.canvas, b.canvas);
        if (a.object != b.object) return SceneOrderLess(world, a.object, b.object);
    }
    if (a.order != b.order) return a.order < b.order;
    // Lower on the screen is nearer the viewer.
    if (space == DrawSpace::World && a.height != b.height) return a.height > b.height;
    return a.serial < b.serial;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, const std::string& fontPath) : sdl_(renderer), font_(fontPath) {
    if (!sdl_) throw std::invalid_argument("Renderer needs an SDL renderer");
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(sdl_, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (software_) copier_ = std::make_unique<SoftwareCopier>(sdl_);
    // The glyphs' texture coordinates are atlas pixels over the texture size; a power-of-two height keeps
    // them exact in float, which the software renderer's rectangle path needs to hit the right texel rows.
    const Image& atlas = font_.Atlas();
    Image padded(atlas.width, PowerOfTwoAtLeast(atlas.height), {255, 255, 255, 0});
    std::copy(atlas.rgba.begin(), atlas.rgba.end(), padded.rgba.begin());
    fontHeight_ = static_cast<float>(padded.height);
    fontTexture_ = MakeTexture(sdl_, padded, SDL_ScaleModeLinear, software_);
    if (copier_) copier_->AddSource(fontTexture_, std::move(padded));
    vertices_.resize(4096);
    indices_.resize(6144);
    copies_.reserve(1024);
}

Renderer::~Renderer() {
    for (std::vector<Drawable*>& list : drawables_) {
        for (Drawable* d : list)
            d->renderer_ = nullptr;
    }
    DestroyPages();
    if (copier_) copier_->RemoveSource(fontTexture_);
    if (fontTexture_) SDL_DestroyTexture(fontTexture_);
}

void Renderer::DestroyPages() {
    for (SDL_Texture* t : pages_) {
        if (copier_) copier_->RemoveSource(t);
        SDL_DestroyTexture(t);
    }
    pages_.clear();
}

Vec2 Renderer::outputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Renderer::BuildAtlas(const SpriteLibrary& library) {
    DestroyPages();
    entries_.assign(static_cast<size_t>(library.size()), TextureRegion{});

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
        TextureRegion& e = entries_[static_cast<size_t>(i)];
        e.texture = p.page;
        e.u0 = static_cast<float>(p.x + kPadding) / w;
        e.v0 = static_cast<float>(p.y + kPadding) / h;
        e.u1 = static_cast<float>(p.x + kPadding + image.width) / w;
        e.v1 = static_cast<float>(p.y + kPadding + image.height) / h;
    }
    white_.texture = 0;
    white_.u0 = white_.u1 = (kWhiteSide * 0.5f) / static_cast<float>(images[0].width);
    white_.v0 = white_.v1 = (kWhiteSide * 0.5f) / static_cast<float>(images[0].height);
    for (Image& image : images) {
        pages_.push_back(MakeTexture(sdl_, image, SDL_ScaleModeNearest, software_));
        if (copier_) copier_->AddSource(pages_.back(), std::move(image));
    }
    atlasLibrary_ = &library;
    atlasGeneration_ = library.generation();
}

Vec2 Renderer::ScreenToOutput(Vec2 screen) const {
    return {screen.x * output_.x / screen_.x, output_.y - screen.y * output_.y / screen_.y};
}

void Renderer::AddQuad(SDL_Texture* texture, const Quad& quad, Color color) {
    if (texture != batchTexture_ || vertexCount_ + 4 > 65536) {
        Flush();
        batchTexture_ = texture;
    }
    const uint8_t r = ToByte(color.r), g = ToByte(color.g), b = ToByte(color.b), a = ToByte(color.a);
    const int base = static_cast<int>(vertexCount_);
    Vec2 p2 = quad.p[2];
    // SDL's software renderer redraws two triangles that make a screen-aligned rectangle as a plain copy,
    // which assumes the texture is not turned: a quad turned by a quarter is nudged off that path.
    if (software_ && quad.p[0].x == quad.p[1].x) p2 = p2 + Vec2{0.01f, 0.01f};
    const float us[4] = {quad.u0, quad.u1, quad.u1, quad.u0};
    const float vs[4] = {quad.v1, quad.v1, quad.v0, quad.v0};
    if (copier_ && rasterize_) {
        BatchCopy c{indexCount_ / 6, {}};
        if (copier_->Prepare(texture, quad.p, us, vs, {r, g, b, a}, c.copy)) copies_.push_back(c);
    }
    // The lists only grow (to the largest batch drawn so far); the counts say what is in use.
    if (vertexCount_ + 4 > vertices_.size()) vertices_.resize(vertices_.size() * 2);
    if (indexCount_ + 6 > indices_.size()) indices_.resize(indices_.size() * 2);
    Vertex* v = vertices_.data() + vertexCount_;
    vertexCount_ += 4;
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = i == 2 ? p2 : quad.p[i];
        v[i] = {p.x, p.y, r, g, b, a, us[i], vs[i]};
    }
    // That copy also takes the triangles' shared edge to run from the top-left corner to the bottom-right
    // one (output y runs down), so split the quad along the diagonal through its top-left corner.
    int topLeft = 0;
    for (int i = 1; i < 4; ++i) {
        if (quad.p[i].x + quad.p[i].y < quad.p[topLeft].x + quad.p[topLeft].y) topLeft = i;
    }
    static constexpr int kEvenSplit[6] = {0, 1, 2, 0, 2, 3};
    static constexpr int kOddSplit[6] = {1, 2, 3, 1, 3, 0};
    const int* split = topLeft % 2 == 0 ? kEvenSplit : kOddSplit;
    int* index = indices_.data() + indexCount_;
    indexCount_ += 6;
    for (int k = 0; k < 6; ++k)
        index[k] = base + split[k];
    ++quads_;
}

void Renderer::SubmitQuads(size_t first, size_t end) {
    if (end <= first) return;
    const Vertex* v = vertices_.data();
    SDL_RenderGeometryRaw(sdl_, batchTexture_, &v->x, sizeof(Vertex),
                          reinterpret_cast<const SDL_Color*>(&v->r), sizeof(Vertex), &v->u, sizeof(Vertex),
                          static_cast<int>(vertexCount_), indices_.data() + first * 6,
                          static_cast<int>((end - first) * 6), sizeof(int));
}

void Renderer::Flush() {
    if (indexCount_ > 0) {
        if (rasterize_) {
            // With the software renderer the batch's screen-aligned rectangles are drawn by the copier (SDL
            // would draw them as copies too, but allocating), the rest as triangles, all in batch order.
            size_t next = 0;
            for (const BatchCopy& c : copies_) {
                SubmitQuads(next, c.quad);
                copier_->Draw(c.copy, output_);
                next = c.quad + 1;
            }
            SubmitQuads(next, indexCount_ / 6);
        }
        ++drawCalls_;
    }
    vertexCount_ = 0;
    indexCount_ = 0;
    copies_.clear();
}

void Renderer::Render(World& world) {
    drawCalls_ = 0;
    quads_ = 0;
    batchTexture_ = nullptr;
    output_ = outputSize();
    screen_ = world.input().screenSize();
    if (screen_.x <= 0.0f || screen_.y <= 0.0f) screen_ = output_;
    context_.output_ = output_;
    context_.screen_ = screen_;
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
    if (rasterize_) {
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl_, ToByte(background.r), ToByte(background.g), ToByte(background.b), 255);
        SDL_RenderClear(sdl_);
    }

    if (camera) {
        context_.ppu_ = camera->PixelsPerUnit(screen_);
        // The view moves in whole output pixels, so a following camera does not make the pixel art
        // shimmer: everything in the world keeps its pixel pattern while the view slides over it.
        const Vec3 eye = camera->ViewCenter(screen_);
        const float outX = context_.ppu_ * output_.x / screen_.x,
                    outY = context_.ppu_ * output_.y / screen_.y;
        context_.eye_ = {std::round(eye.x * outX) / outX, std::round(eye.y * outY) / outY};
        camera->DrawBackground(context_);
        DrawPass(world, DrawSpace::World);
    }
    DrawPass(world, DrawSpace::Screen);
    DrawPass(world, DrawSpace::Overlay);
    Flush();
}

void Renderer::Add(Drawable& drawable) {
    if (drawable.renderer_ == this) return;
    if (drawable.renderer_) drawable.renderer_->Remove(drawable);
    std::vector<Drawable*>& list = drawables_[static_cast<size_t>(drawable.space_)];
    drawable.renderer_ = this;
    drawable.slot_ = list.size();
    list.push_back(&drawable);
    // A pass draws at most what is registered in it, and which of those show changes from frame to frame
    // (enabled or not, an emitter with particles or without) while the list stays: the frame's sorted list
    // grows here, with the registrations, never in a frame.
    if (sorted_.capacity() < list.capacity()) sorted_.reserve(list.capacity());
}

void Renderer::Remove(Drawable& drawable) {
    if (drawable.renderer_ != this) return;
    std::vector<Drawable*>& list = drawables_[static_cast<size_t>(drawable.space_)];
    // Swap with the last: the passes are sorted every frame, so the list's order does not matter.
    Drawable* last = list.back();
    list[drawable.slot_] = last;
    last->slot_ = drawable.slot_;
    list.pop_back();
    drawable.renderer_ = nullptr;
}

void Renderer::DrawPass(const World& world, DrawSpace space) {
    sorted_.clear();
    for (Drawable* d : drawables_[static_cast<size_t>(space)]) {
        DrawKey key;
        if (d->DrawOrder(&key)) sorted_.push_back({d, key});
    }
    std::sort(sorted_.begin(), sorted_.end(), [&world, space](const Sorted& a, const Sorted& b) {
        return DrawsBefore(world, space, a.key, b.key);
    });
    for (const Sorted& s : sorted_)
        s.drawable->Draw(context_);
}

SDL_Texture* Renderer::Texture(int index) const {
    if (index == kFontTexture) return fontTexture_;
    if (index < 0 || static_cast<size_t>(index) >= pages_.size()) return nullptr;
    return pages_[static_cast<size_t>(index)];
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
