#pragma once
// The clipboard text fields copy to and paste from, handed to the engine by the app.
#include <string>

namespace eng {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // UTF-8 text on the clipboard (empty when there is none).
    virtual std::string text() = 0;
    virtual void set_text(const std::string& text) = 0;
};

// Kept in this process only: the clipboard of headless runs and tests.
class MemoryClipboard final : public Clipboard {
public:
    std::string text() override { return text_; }
    void set_text(const std::string& text) override { text_ = text; }

private:
    std::string text_;
};

}  // namespace eng
