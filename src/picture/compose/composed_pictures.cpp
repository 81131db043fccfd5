#include "picture/compose/composed_pictures.h"

#include "common/atomic_file.h"
#include "picture/codec/picture_loader.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

namespace pagimar {

namespace {

// The bottom two rows of the picture. A picture one row high gives that row twice (the
// strip's top row has no source row; repeating the bottom row keeps the background seamless).
Bitmap BottomStrip(const Bitmap& picture) {
    Bitmap strip(picture.Width(), 2);
    const int height = picture.Height();
    for (int y = 0; y < 2; ++y) {
        int source = height - 2 + y;
        if (source < 0) {
            source = height - 1;
        }
        if (source >= 0) {
            std::memcpy(strip.Row(y), picture.Row(source), picture.RowBytes());
        }
    }
    return strip;
}

std::string_view View(const JpegBytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::optional<JpegBytes> StripOf(const Bitmap& working, bool writeStrip) {
    if (!writeStrip) {
        return std::nullopt;
    }
    return EncodeJpegBytes(BottomStrip(working), kStripQuality);
}

// `composed` is a fresh copy of the working picture.
JpegBytes StampedPicture(Bitmap composed, std::span<const TextStamp> stamps) {
    for (const TextStamp& stamp : stamps) {
        StampText(composed, stamp);
    }
    return EncodeJpegBytes(composed, kComposedQuality);
}

// The rows of a picture being decoded, shared by the decoding thread (the observer's side) and
// the composing one (the waiting side).
class RowBoard final : public DecodeObserver {
public:
    void Begin(const Bitmap& picture) noexcept override {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            data_ = picture.Data();
            rowBytes_ = picture.RowBytes();
            width_ = picture.Width();
            height_ = picture.Height();
            ready_ = 0;
            begun_ = true;
        }
        changed_.notify_all();
    }

    void RowsReady(int rows) noexcept override {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ready_ = rows;
        }
        changed_.notify_all();
    }

    // A failed decode's picture, kept until the board goes, after the composing thread.
    void Keep(Bitmap picture) noexcept override {
        const std::lock_guard<std::mutex> lock(mutex_);
        kept_ = std::move(picture);
    }

    // The decode is over, done or failed: no more rows will come.
    void Close() noexcept {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            closed_ = true;
        }
        changed_.notify_all();
    }

    // Waits for the picture's storage; false when the decode ended without a picture.
    bool WaitForPicture() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return begun_ || closed_; });
        return begun_;
    }

    // Waits until rows [0, rows) are final; false when the decode ended before.
    bool WaitForRows(int rows) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this, rows] { return ready_ >= rows || closed_; });
        return ready_ >= rows;
    }

    // Valid after WaitForPicture; a row may be read once WaitForRows has covered it.
    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    [[nodiscard]] const std::uint8_t* Row(int y) const {
        return data_ + static_cast<std::size_t>(y) * rowBytes_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    const std::uint8_t* data_ = nullptr;
    std::size_t rowBytes_ = 0;
    int width_ = 0;
    int height_ = 0;
    int ready_ = 0;
    bool begun_ = false;
    bool closed_ = false;
    Bitmap kept_;
};

// Rows that one or more stamps cross, and the stamps that cross them, in stamping order.
struct Band {
    int top = 0;
    int bottom = 0;
    std::vector<std::size_t> stamps;
    Bitmap rows; // made once the decode has passed `bottom`
};

// The bands of a picture's stamps: rows crossed by stamps that overlap (or touch) make one band,
// so that the stamps in it are drawn in their order over each other.
std::vector<Band> BandsOf(std::span<const TextStamp> stamps, int width, int height) {
    std::vector<Band> spans;
    for (std::size_t i = 0; i < stamps.size(); ++i) {
        const RowSpan rows = StampRows(stamps[i], width, height);
        if (!rows.Empty()) {
            spans.push_back({rows.top, rows.bottom, {i}, {}});
        }
    }
    std::sort(spans.begin(), spans.end(),
              [](const Band& a, const Band& b) { return a.top < b.top; });
    std::vector<Band> bands;
    for (Band& span : spans) {
        if (!bands.empty() && span.top <= bands.back().bottom) {
            Band& band = bands.back();
            band.bottom = std::max(band.bottom, span.bottom);
            band.stamps.push_back(span.stamps.front());
        } else {
            bands.push_back(std::move(span));
        }
    }
    for (Band& band : bands) {
        std::sort(band.stamps.begin(), band.stamps.end());
    }
    return bands;
}

// The composed picture's rows for the encoder, as the decode finishes them: the decoded rows
// themselves where no stamp falls, stamped copies of the bands where stamps fall.
class ComposedRows final : public JpegRowSource {
public:
    ComposedRows(RowBoard& board, std::span<const TextStamp> stamps)
        : board_(board), stamps_(stamps), bands_(BandsOf(stamps, board.Width(), board.Height())) {}

    const std::uint8_t* Row(int y) override {
        if (!Have(y + 1)) {
            return nullptr;
        }
        while (next_ < bands_.size() && y >= bands_[next_].bottom) {
            ++next_;
        }
        if (next_ < bands_.size() && y >= bands_[next_].top) {
            Band& band = bands_[next_];
            if (band.rows.Empty()) {
                if (!Have(band.bottom)) {
                    return nullptr;
                }
                Stamp(band);
            }
            return band.rows.Row(y - band.top);
        }
        return board_.Row(y);
    }

private:
    // Waits for rows [0, rows). The encoder takes 16 rows per call, so one wait covers a batch.
    bool Have(int rows) {
        if (rows <= known_) {
            return true;
        }
        constexpr int kBatch = 16;
        const int wanted = std::min(board_.Height(), (rows + kBatch - 1) / kBatch * kBatch);
        if (!board_.WaitForRows(wanted)) {
            return false;
        }
        known_ = wanted;
        return true;
    }

    void Stamp(Band& band) {
        band.rows.ResizeForOverwrite(board_.Width(), band.bottom - band.top);
        for (int y = band.top; y < band.bottom; ++y) {
            std::memcpy(band.rows.Row(y - band.top), board_.Row(y), band.rows.RowBytes());
        }
        for (std::size_t index : band.stamps) {
            StampTextOnRows(band.rows, band.top, board_.Height(), stamps_[index]);
        }
    }

    RowBoard& board_;
    std::span<const TextStamp> stamps_;
    std::vector<Band> bands_; // kept whole: the encoder may still hold rows of a band passed
    std::size_t next_ = 0;
    int known_ = 0;
};

// Stamps and encodes the picture on the board as its rows come in. Errors are kept for the
// writer; a decode that ends early leaves the picture unmade.
void Compose(RowBoard& board, std::span<const TextStamp> stamps, EncodedPictures& out) noexcept {
    try {
        if (!board.WaitForPicture()) {
            return;
        }
        ComposedRows rows(board, stamps);
        out.picture = EncodeJpegRows(board.Width(), board.Height(), kComposedQuality, rows);
    } catch (...) {
        out.pictureError = std::current_exception();
    }
}

// Joins the composing thread on every way out, a failed decode included: the thread stops as
// soon as it waits for a row that will not come.
class ComposerJoin {
public:
    ComposerJoin(RowBoard& board, std::thread& thread) : board_(board), thread_(thread) {}
    ~ComposerJoin() { Join(); }
    ComposerJoin(const ComposerJoin&) = delete;
    ComposerJoin& operator=(const ComposerJoin&) = delete;
    void Join() {
        board_.Close();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

private:
    RowBoard& board_;
    std::thread& thread_;
};

} // namespace

WrittenPictures WriteComposedPictures(const Bitmap& working, std::span<const TextStamp> stamps,
                                      bool writeStrip, const std::filesystem::path& imagesFolder,
                                      const std::function<void()>& processEvents) {
    WrittenPictures written;
    // The copy is taken before the pending events run: a handler that runs there may change or
    // empty the working picture, and this run keeps working on what it started with.
    Bitmap composed(working);
    const int width = composed.Width();
    const int height = composed.Height();
    std::optional<JpegBytes> strip = StripOf(working, writeStrip);
    if (strip) {
        const std::filesystem::path file = imagesFolder / kStripPictureName;
        WriteFileAtomically(file, View(*strip));
        written.files.push_back(file);
    }

    if (processEvents) {
        processEvents();
    }

    JpegBytes picture = StampedPicture(std::move(composed), stamps);
    const std::filesystem::path file = imagesFolder / kComposedPictureName;
    WriteFileAtomically(file, View(picture));
    written.files.push_back(file);
    written.composed = std::make_shared<const ComposedPicture>(std::move(picture), std::move(strip),
                                                               width, height);
    return written;
}

std::shared_ptr<const ComposedPicture>
ComposePictures(const Bitmap& working, std::span<const TextStamp> stamps, bool writeStrip) {
    std::optional<JpegBytes> strip = StripOf(working, writeStrip);
    return std::make_shared<const ComposedPicture>(StampedPicture(Bitmap(working), stamps),
                                                   std::move(strip), working.Width(),
                                                   working.Height());
}

EncodedPictures EncodeComposedPictures(const Bitmap& working, std::span<const TextStamp> stamps,
                                       bool writeStrip) {
    EncodedPictures pictures;
    pictures.writeStrip = writeStrip;
    pictures.width = working.Width();
    pictures.height = working.Height();
    if (writeStrip) {
        try {
            pictures.strip = EncodeJpegBytes(BottomStrip(working), kStripQuality);
        } catch (...) {
            pictures.stripError = std::current_exception();
        }
    }
    try {
        pictures.picture = StampedPicture(Bitmap(working), stamps);
    } catch (...) {
        pictures.pictureError = std::current_exception();
    }
    return pictures;
}

LoadedAndComposed LoadAndComposePictures(const std::filesystem::path& file,
                                         std::span<const TextStamp> stamps, bool writeStrip,
                                         TColor backdrop) {
    LoadedAndComposed result;
    EncodedPictures& pictures = result.pictures;
    pictures.writeStrip = writeStrip;
    RowBoard board;
    std::thread composer;
    try {
        composer = std::thread([&board, stamps, &pictures] { Compose(board, stamps, pictures); });
    } catch (const std::system_error&) {
        // No second thread to be had: the picture is composed after the decode instead.
    }
    // A decode that fails hands its picture to the board (Keep) before it would free it, so the
    // rows the thread may be reading live until the thread is joined.
    ComposerJoin join(board, composer);

    result.loaded = LoadPictureChecked(file, &board, backdrop);
    board.Close();
    pictures.width = result.loaded.picture.Width();
    pictures.height = result.loaded.picture.Height();
    if (writeStrip) {
        try {
            pictures.strip = EncodeJpegBytes(BottomStrip(result.loaded.picture), kStripQuality);
        } catch (...) {
            pictures.stripError = std::current_exception();
        }
    }
    join.Join();
    if (pictures.picture.empty() && !pictures.pictureError) {
        // Composed here, from the whole picture, when no thread did it.
        RowBoard whole;
        whole.Begin(result.loaded.picture);
        whole.RowsReady(result.loaded.picture.Height());
        Compose(whole, stamps, pictures);
    }
    return result;
}

WrittenPictures WriteEncodedPictures(EncodedPictures pictures,
                                     const std::filesystem::path& imagesFolder,
                                     const std::function<void()>& processEvents) {
    WrittenPictures written;
    if (pictures.writeStrip) {
        if (pictures.stripError) {
            std::rethrow_exception(pictures.stripError);
        }
        const std::filesystem::path strip = imagesFolder / kStripPictureName;
        WriteFileAtomically(strip, View(pictures.strip));
        written.files.push_back(strip);
    }

    if (processEvents) {
        processEvents();
    }

    if (pictures.pictureError) {
        std::rethrow_exception(pictures.pictureError);
    }
    const std::filesystem::path picture = imagesFolder / kComposedPictureName;
    WriteFileAtomically(picture, View(pictures.picture));
    written.files.push_back(picture);
    std::optional<JpegBytes> strip;
    if (pictures.writeStrip) {
        strip = std::move(pictures.strip);
    }
    written.composed = std::make_shared<const ComposedPicture>(
        std::move(pictures.picture), std::move(strip), pictures.width, pictures.height);
    return written;
}

} // namespace pagimar
