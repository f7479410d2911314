/*
 * Decodes a JPEG with libjpeg. A custom source manager feeds libjpeg the encoded source's pieces,
 * and libjpeg's jump-based errors come back as results. The constructor reads the header at once.
 * scaleToCover then sets a scale in eighths, which width, height and the later start of
 * decompression all use. decode or readRows then writes the picture as RGBA into caller memory.
 * Every call works on the one Session, and each Session step sets its own jump point, so a libjpeg
 * error in that step returns false and becomes an error built from the message libjpeg left.
 */
#include "graphics/JpegDecoder.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>

#include <jerror.h>

#include "graphics/private/JpegErrors.h"
#include "graphics/private/SourceWindow.h"

#if !defined(JCS_ALPHA_EXTENSIONS)
#error "libjpeg-turbo's RGBA output is needed"
#endif

namespace graphics {

namespace {

// libjpeg only warns when the data ends early, and fills the rest of the
// picture in grey: a cut file. Other warnings pass, as they always have.
void failOnEarlyEnd(j_common_ptr info, int level)
{
    // A negative level is libjpeg's warning level. JWRN_HIT_MARKER is caught too, because a marker
    // met inside a scan's data also means that data is missing.
    const int code = info->err->msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER))
        info->err->error_exit(info);
}

void refuseEndlessScans(j_common_ptr info)
{
    // libjpeg calls this as it works. A compressor, or a decompressor still within the limit, goes
    // on untouched. Example: with kMaxScans at 500, scan 501 is the first refused.
    if (!info->is_decompressor || reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= JpegDecoder::kMaxScans)
        return;
    JpegErrors& errors = JpegErrors::of(info);
    std::snprintf(errors.message.data(), errors.message.size(), "it has more than %d scans", JpegDecoder::kMaxScans);
    // The message is left where failure() reads it. The jump lands at the setjmp of whichever
    // Session step is running, which then returns false.
    std::longjmp(errors.jump, 1);
}

// Rows handed to libjpeg at once: its SIMD colour conversion works on groups of rows.
constexpr int kRowsPerRead = 16;

// libjpeg's input: the source's pieces in turn, handed over where they lie.
struct PieceSource {
    jpeg_source_mgr manager{};  // first: libjpeg hands back a pointer to it
    SourceWindow window;
    std::size_t next = 0;  // the offset of the next piece

    explicit PieceSource(const EncodedSource& source) : window(source)
    {
        // Starting and ending need nothing here. Resynchronising at a restart marker is left to
        // libjpeg's default.
        manager.init_source = [](j_decompress_ptr) {};
        manager.fill_input_buffer = fill;
        manager.skip_input_data = skip;
        manager.resync_to_restart = jpeg_resync_to_restart;
        manager.term_source = [](j_decompress_ptr) {};
    }

    static PieceSource& of(j_decompress_ptr info) { return *reinterpret_cast<PieceSource*>(info->src); }

    static boolean fill(j_decompress_ptr info)
    {
        PieceSource& self = of(info);
        // Hands libjpeg the piece at offset next and moves next past it, so each call gives the
        // following piece with no bytes copied.
        const auto piece = self.window.from(self.next);
        if (piece.empty()) {
            // As libjpeg's own sources do at the end of the data: a warning (a failure
            // here) and an end-of-image marker.
            static const JOCTET end[] = {0xFF, JPEG_EOI};
            // WARNMS goes through emit_message, which failOnEarlyEnd turns into a failure. The end
            // marker after it only matters if that hook lets the warning pass.
            WARNMS(info, JWRN_JPEG_EOF);
            self.manager.next_input_byte = end;
            self.manager.bytes_in_buffer = sizeof end;
            return TRUE;
        }
        self.next += piece.size();
        self.manager.next_input_byte = piece.data();
        self.manager.bytes_in_buffer = piece.size();
        return TRUE;
    }

    static void skip(j_decompress_ptr info, long count)
    {
        PieceSource& self = of(info);
        if (count <= 0)
            return;
        const auto skipped = std::size_t(count);
        // A skip within the current buffer only advances it. A longer one empties the buffer and
        // moves next past the rest, so the following fill starts beyond the skipped bytes.
        // Example: 10 bytes left and a skip of 25 add 15 to next.
        if (skipped <= self.manager.bytes_in_buffer) {
            self.manager.next_input_byte += skipped;
            self.manager.bytes_in_buffer -= skipped;
            return;
        }
        self.next += skipped - self.manager.bytes_in_buffer;
        self.manager.bytes_in_buffer = 0;
    }
};

}  // namespace

// Holds the whole state of one decode in one heap object. info points into errors, progress and
// source, so these must not move; the decoder's unique_ptr keeps their addresses fixed.
struct JpegDecoder::Session {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    jpeg_progress_mgr progress{};
    PieceSource source;
    // ready means the header was read. started means jpeg_start_decompress succeeded, so readRows
    // must not start the decompression again.
    bool ready = false;
    bool started = false;
    // The numerator of the scale over 8: 8 is whole size, and scaleToCover leaves 1, 2, 4 or 8.
    unsigned eighths = 8;

    explicit Session(const EncodedSource& encoded) : source(encoded)
    {
        // err has to be set before jpeg_create_decompress, which readHeader calls. libjpeg calls
        // the progress monitor as it works, and that is where the scan limit is checked.
        info.err = errors.jumpingManager();
        errors.manager.emit_message = failOnEarlyEnd;
        progress.progress_monitor = refuseEndlessScans;
    }

    ~Session()
    {
        jpeg_destroy_decompress(&info);
    }

    bool readHeader()
    {
        // Each step sets its own jump point, because a longjmp may only return into a frame that
        // is still running. A jump arrives here with a nonzero value and the step answers false.
        if (setjmp(errors.jump))
            return false;
        jpeg_create_decompress(&info);
        info.progress = &progress;
        info.src = &source.manager;
        jpeg_read_header(&info, TRUE);
        return true;
    }

    bool start()
    {
        if (setjmp(errors.jump))
            return false;
        info.scale_num = eighths;
        info.scale_denom = 8;
        info.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&info);
        started = true;
        return true;
    }

    // The next `count` rows; after the last row, the data is read to its end.
    bool readRows(std::uint8_t* firstRow, std::size_t bytesPerRow, int count)
    {
        if (setjmp(errors.jump))
            return false;
        // Clamped to the picture's height, so a count past the end reads fewer rows. Example: with
        // 100 rows and scanline 96, a count of 16 reads the last 4 in one call.
        const int end = std::min(int(info.output_scanline) + count, int(info.output_height));
        const int begin = int(info.output_scanline);
        while (int(info.output_scanline) < end) {
            const int first = int(info.output_scanline);
            const int rowsNow = std::min(kRowsPerRead, end - first);
            std::array<JSAMPROW, kRowsPerRead> rows;
            for (int i = 0; i < rowsNow; ++i)
                rows[std::size_t(i)] = firstRow + std::size_t(first - begin + i) * bytesPerRow;
            jpeg_read_scanlines(&info, rows.data(), JDIMENSION(rowsNow));
        }
        // Finishing reads the data on to its end marker, so a file cut off after its last row
        // still fails through failOnEarlyEnd.
        if (info.output_scanline == info.output_height)
            jpeg_finish_decompress(&info);
        return true;
    }

    // libjpeg's own rounding of a side at the chosen scale.
    int scaled(JDIMENSION side) const { return int((std::uint64_t(side) * eighths + 7) / 8); }
};

JpegDecoder::JpegDecoder(const EncodedSource& source, std::string what)
    : session_(std::make_unique<Session>(source)), what_(std::move(what))
{
    // A failed header leaves ready false. Later calls check it and answer a failure, false or
    // zero.
    session_->ready = session_->readHeader();
}

JpegDecoder::~JpegDecoder() = default;

bool JpegDecoder::decodesToRgba() const
{
    const J_COLOR_SPACE space = session_->info.jpeg_color_space;
    return session_->ready && space != JCS_CMYK && space != JCS_YCCK;
}

void JpegDecoder::scaleToCover(int width, int height)
{
    const jpeg_decompress_struct& info = session_->info;
    // Capping the wanted sides at the stored ones means whole size always covers them.
    const int wantedWidth = std::min(width, int(info.image_width));
    const int wantedHeight = std::min(height, int(info.image_height));
    // The other eighths go through libjpeg's plain scaled transforms: a 12-MP photo takes
    // longer at 5/8 or 7/8 than whole, and a whole decode then resized beats them.
    for (session_->eighths = 1; session_->eighths < 8; session_->eighths *= 2) {
        // 1/8, 1/4 and 1/2 are tried in turn, and the first that covers is kept; when none does,
        // the loop leaves eighths at 8. Example: a 4000 × 3000 picture wanted at 1000 × 700 gives
        // 500 × 375 at 1/8, then 1000 × 750 at 1/4, which is kept.
        if (this->width() >= wantedWidth && this->height() >= wantedHeight)
            return;
    }
}

std::int64_t JpegDecoder::coefficientBytes() const
{
    auto& info = session_->info;
    if (!session_->ready || !jpeg_has_multiple_scans(&info))
        return 0;
    // Each component's blocks are rounded up to a multiple of its sampling factor, as libjpeg
    // sizes its coefficient arrays. Example: 125 blocks with factor 2 count as 126.
    const auto roundedUp = [](JDIMENSION blocks, int factor) { return (std::int64_t(blocks) + factor - 1) / factor * factor; };
    std::int64_t blocks = 0;
    for (int i = 0; i < info.num_components; ++i) {
        const jpeg_component_info& component = info.comp_info[i];
        blocks += roundedUp(component.width_in_blocks, component.h_samp_factor) *
                  roundedUp(component.height_in_blocks, component.v_samp_factor);
    }
    // Example: one component of 126 × 94 blocks is 11844 blocks × 64 × 2 bytes = 1,516,032 bytes.
    return blocks * DCTSIZE2 * std::int64_t(sizeof(JCOEF));
}

int JpegDecoder::width() const
{
    return session_->scaled(session_->info.image_width);
}

int JpegDecoder::height() const
{
    return session_->scaled(session_->info.image_height);
}

base::Error JpegDecoder::failure() const
{
    return base::Error::make(base::ErrorCode::Corrupt, "Could not decode the image %@: %s", what_,
                             session_->errors.message.data());
}

base::Result<std::shared_ptr<Bitmap>> JpegDecoder::decode()
{
    // Decompression starts here, after any scaleToCover, so output_width and output_height already
    // reflect the chosen scale.
    if (!session_->ready || !session_->start())
        return failure();
    auto bitmap = std::make_shared<Bitmap>(int(session_->info.output_width), int(session_->info.output_height),
                                           Bitmap::Initial::Unset);
    // A bitmap that comes back empty is reported as TooLarge, with the size that was asked for.
    if (bitmap->isEmpty())
        return base::Error::make(base::ErrorCode::TooLarge, "Could not decode the image %@: no bitmap of %d x %d",
                                 what_, int(session_->info.output_width), int(session_->info.output_height));
    if (!session_->readRows(bitmap->data(), bitmap->bytesPerRow(), bitmap->height()))
        return failure();
    return bitmap;
}

std::optional<base::Error> JpegDecoder::readRows(std::uint8_t* firstRow, std::size_t bytesPerRow, int count)
{
    // The first call starts the decompression. Later calls continue from libjpeg's current
    // output_scanline.
    if (!session_->ready || (!session_->started && !session_->start()) || !session_->readRows(firstRow, bytesPerRow, count))
        return failure();
    return std::nullopt;
}

}  // namespace graphics
