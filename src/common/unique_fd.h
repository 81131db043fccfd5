#pragma once

namespace pagimar {

// Owns one open file descriptor and closes it when it goes: every way out of a function that
// opened a file, an exception included, closes it exactly once.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) noexcept : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    [[nodiscard]] int Get() const { return fd_; }
    [[nodiscard]] bool Valid() const { return fd_ >= 0; }

    // Gives the descriptor up without closing it.
    [[nodiscard]] int Release() noexcept {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

    // Closes the descriptor held (its close error is lost) and takes `fd` instead.
    void Reset(int fd = -1) noexcept;

    // Closes the descriptor now and reports how that went: 0, or the errno of a failed close.
    // The descriptor is gone either way (Linux frees it even when close fails), so it is never
    // closed twice. For a file just written, a failed close can mean lost data.
    [[nodiscard]] int Close() noexcept;

private:
    int fd_ = -1;
};

} // namespace pagimar
