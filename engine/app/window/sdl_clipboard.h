#pragma once
// The system clipboard, through SDL.
#include <string>

#include "engine/ui/clipboard.h"

namespace eng {

// The system clipboard while the window is open; before and after it, one kept in memory.
class SdlClipboard final : public Clipboard {
public:
    std::string text() override;
    void set_text(const std::string& text) override;

private:
    MemoryClipboard closed_;
};

}  // namespace eng
