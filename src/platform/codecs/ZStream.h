#pragma once

#include <zlib.h>

// zlib's stream functions under the names the document and clip-art code call. The stream record is
// zlib's own, zeroed before initialisation; results are zlib's (Z_OK 0, Z_STREAM_END 1, negative errors).
namespace platform {

// level -1 is zlib's default level.
int Z_deflateInit(z_stream* stream, int level);
// flush: Z_NO_FLUSH (0) or Z_FINISH (4).
int Z_deflate(z_stream* stream, int flush);
int Z_deflateEnd(z_stream* stream);
int Z_inflateInit(z_stream* stream);
int Z_inflate(z_stream* stream, int flush);
int Z_inflateEnd(z_stream* stream);

} // namespace platform
