#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

namespace eng {

// Where a text that grows as the game runs is written (a recorded session): a file, written through as it
// grows so that a run cut short leaves most of it behind, or memory.
class TextSink {
  public:
    // Keeps the text in memory (text()).
    TextSink() = default;
    // Creates or empties the file; ok() is false when it cannot be opened.
    explicit TextSink(const std::string& path);
    ~TextSink();
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;

    TextSink& operator<<(std::string_view text);
    TextSink& operator<<(const char* text) { return *this << std::string_view(text); }
    TextSink& operator<<(const std::string& text) { return *this << std::string_view(text); }
    template <class N, class = std::enable_if_t<std::is_integral_v<N>>>
    TextSink& operator<<(N number) {
        return *this << std::string_view(std::to_string(number));
    }
    // Hands what was written so far to the file.
    void Flush();

    // False for a file that could not be opened or written.
    [[nodiscard]] bool ok() const { return ok_; }
    // The text kept in memory; empty for a file.
    [[nodiscard]] const std::string& text() const { return text_; }

  private:
    std::FILE* file_ = nullptr;
    std::string text_;
    bool ok_ = true;
};

}  // namespace eng
