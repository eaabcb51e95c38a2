/*
 * Sends text to a stdio file or an in-memory string; a failed open, write or flush clears ok_ for
 * good.
 */
#include "engine/platform/TextSink.h"

namespace eng {

TextSink::TextSink(const std::string& path) : file_(std::fopen(path.c_str(), "wb")), ok_(file_ != nullptr) {}

TextSink::~TextSink() {
    if (file_) std::fclose(file_);
}

TextSink& TextSink::operator<<(std::string_view text) {
    if (file_) {
        if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) ok_ = false;
    } else if (ok_) {
        // A failed open leaves ok_ false, so its text is dropped, not gathered here.
        text_.append(text);
    }
    return *this;
}

void TextSink::Flush() {
    if (file_ && std::fflush(file_) != 0) ok_ = false;
}

}  // namespace eng
