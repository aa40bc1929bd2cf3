/*
 * Checks the deflate and inflate wrappers by a round trip at several compression levels, then by
 * feeding bytes that are no zlib stream. Compression runs in one call into a buffer that is large
 * enough, while inflation collects its output piece by piece.
 */
#include "platform/codecs/ZStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CodecZStream, DeflateThenInflateGivesTheBytesBack)
{
    std::string input;
    // The pattern repeats after 40 bytes, so the packed result must come out shorter than the
    // input.
    for (int i = 0; i < 20000; ++i)
        input += static_cast<char>("PelNovar"[i % 8] + i % 5);

    for (int level : {-1, 1, 9}) {
        SCOPED_TRACE(level);
        // Zeroed members select zlib's default allocators, which must be settled before the init
        // call.
        z_stream out{};
        ASSERT_EQ(platform::Z_deflateInit(&out, level), Z_OK);
        std::vector<Bytef> packed(input.size() + 64);
        out.next_in = reinterpret_cast<Bytef*>(input.data());
        out.avail_in = static_cast<uInt>(input.size());
        out.next_out = packed.data();
        out.avail_out = static_cast<uInt>(packed.size());
        // Z_FINISH returns Z_STREAM_END only if the whole output fits, hence the 64 spare bytes
        // above.
        ASSERT_EQ(platform::Z_deflate(&out, Z_FINISH), Z_STREAM_END);
        packed.resize(out.total_out);
        EXPECT_EQ(platform::Z_deflateEnd(&out), Z_OK);
        EXPECT_LT(packed.size(), input.size());

        // Inflate through a small window, as the callers read in pieces.
        z_stream in{};
        ASSERT_EQ(platform::Z_inflateInit(&in), Z_OK);
        in.next_in = packed.data();
        in.avail_in = static_cast<uInt>(packed.size());
        std::string result;
        int status = Z_OK;
        // Errors end the loop as well as the stream's end, so a cut stream cannot spin here. 20000
        // bytes take 78 full windows and a last one of 32.
        while (status == Z_OK) {
            Bytef window[256];
            in.next_out = window;
            in.avail_out = sizeof window;
            status = platform::Z_inflate(&in, Z_NO_FLUSH);
            result.append(reinterpret_cast<char*>(window), sizeof window - in.avail_out);
        }
        EXPECT_EQ(status, Z_STREAM_END);
        EXPECT_EQ(platform::Z_inflateEnd(&in), Z_OK);
        EXPECT_EQ(result, input);
    }

    z_stream broken{};
    ASSERT_EQ(platform::Z_inflateInit(&broken), Z_OK);
    Bytef junk[] = {0x12, 0x34, 0x56, 0x78};
    Bytef window[16];
    broken.next_in = junk;
    broken.avail_in = sizeof junk;
    broken.next_out = window;
    broken.avail_out = sizeof window;
    // The first two bytes fail the zlib header check, since 0x1234 is not a multiple of 31; the
    // state must still be released afterwards.
    EXPECT_EQ(platform::Z_inflate(&broken, Z_NO_FLUSH), Z_DATA_ERROR);
    EXPECT_EQ(platform::Z_inflateEnd(&broken), Z_OK);
}

} // namespace
