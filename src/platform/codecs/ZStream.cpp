#include "platform/codecs/ZStream.h"

namespace platform {

int Z_deflateInit(z_stream* stream, int level)
{
    return stream ? deflateInit(stream, level) : Z_STREAM_ERROR;
}

int Z_deflate(z_stream* stream, int flush)
{
    return deflate(stream, flush);
}

int Z_deflateEnd(z_stream* stream)
{
    return deflateEnd(stream);
}

int Z_inflateInit(z_stream* stream)
{
    return stream ? inflateInit(stream) : Z_STREAM_ERROR;
}

int Z_inflate(z_stream* stream, int flush)
{
    return inflate(stream, flush);
}

int Z_inflateEnd(z_stream* stream)
{
    return inflateEnd(stream);
}

} // namespace platform
