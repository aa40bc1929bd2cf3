#pragma once

#include <string>
#include <string_view>

// Names and paths are UTF-8 in memory and CP932 in stored files, UTF-8 there when CP932 cannot hold them.
namespace platform {

// The stored bytes of a UTF-8 text: CP932 when every character has a CP932 form, else the UTF-8 itself.
std::string EncodeStoredText(std::string_view utf8);
// The UTF-8 text of stored bytes: bytes that are UTF-8 of a text CP932 cannot hold were stored as
// UTF-8; other bytes are read as CP932 when they are valid CP932, else as UTF-8 (bad sequences "?").
std::string DecodeStoredText(std::string_view bytes);

} // namespace platform
