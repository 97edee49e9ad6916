#pragma once
// Opens web pages in the player's browser, and the platform's store app. Only https addresses
// and those of the build's store scheme, made of URL characters, are opened, and the address
// goes to the system opener as one argument, never through a shell.
#include <string>
#include <vector>

namespace eng {

// Why an address may not be opened, empty when it may: anything but https://host..., and any
// byte outside the URL characters (spaces, control characters, quotes, non-ASCII) or a '%' not
// followed by two hex digits. `store_scheme` (e.g. "appstream"), when not empty, is let through
// too as "appstream:rest" with a rest of URL characters.
std::string url_refusal(const std::string& url, const std::string& store_scheme = "");

// Why `scheme` cannot serve as the store scheme, empty when it can: a letter, then letters,
// digits, '+', '-' or '.', and none that reaches files, scripts or plain web pages.
std::string store_scheme_refusal(const std::string& scheme);

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Opens `url` when it passes url_refusal(); otherwise logs why and returns false. False too
    // when the system opener cannot be started (with a message).
    bool open(const std::string& url);
    // The addresses handed on to be opened, oldest first (refused ones are left out).
    const std::vector<std::string>& opened() const { return opened_; }
    // The platform store's scheme from the build's settings; a refused one is ignored with a line.
    void set_store_scheme(const std::string& scheme);

protected:
    // Hands a checked address to the platform; false (after logging) when that failed.
    virtual bool launch(const std::string& url) = 0;

private:
    std::vector<std::string> opened_;
    std::string store_scheme_;
};

// Headless runs and tests: only notes the request (opened() lists it; so does the scene dump).
class RecordingUrlOpener final : public UrlOpener {
protected:
    bool launch(const std::string&) override { return true; }
};

// The desktop: starts xdg-open with the address as its only argument, without waiting for it.
class SystemUrlOpener final : public UrlOpener {
public:
    ~SystemUrlOpener() override;

protected:
    bool launch(const std::string& url) override;

private:
    // Opener processes not yet reaped.
    void reap();
    std::vector<int> children_;
};

}  // namespace eng
