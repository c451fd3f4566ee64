#pragma once

// The pipe between the program and its lookup helper GusLookup (reports/guslookup), the small process that
// loads the GUS register library, so that a crash or a hang of the library costs one lookup, not the program.
// Plain C++: the helper links nothing else.
//
// Every message is a frame: 4 magic bytes, the payload's byte length (32-bit little-endian), the payload.
// - "GUSH", the helper's first frame: a status (32-bit little-endian, a GusHello value), then the loader's
//   reason as bytes of the local encoding (empty when ready);
// - "GUSQ", a request: the tax number as UTF-16LE;
// - "GUSA", its answer: the record's status (32-bit little-endian), then its 23 texts in slot order, each its
//   byte length (32-bit little-endian, even) followed by its UTF-16LE characters.
// The helper ends when its input ends. A frame that breaks these rules, or a payload over kMaxPayload bytes,
// is garbled.

#include <cstdint>
#include <string>

namespace brx::guswire {

inline constexpr char kHello[4] = {'G', 'U', 'S', 'H'};
inline constexpr char kRequest[4] = {'G', 'U', 'S', 'Q'};
inline constexpr char kAnswer[4] = {'G', 'U', 'S', 'A'};
inline constexpr std::uint32_t kMaxPayload = 1u << 20;
inline constexpr int kTexts = 23;
inline constexpr int kHeaderSize = 8;

enum GusHello : std::int32_t { Ready = 0, NoLibrary = 1, NoFunction = 2 };

inline void putU32(std::string &out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xffu);
}

inline std::uint32_t getU32(const char *p)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}

// UTF-16LE characters, bare (a request) or after their byte length (a text of an answer).
inline void putChars(std::string &out, const char16_t *chars, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        out += char(chars[i] & 0xff);
        out += char(chars[i] >> 8);
    }
}

inline void putUtf16(std::string &out, const char16_t *chars, std::uint32_t count)
{
    putU32(out, count * 2);
    putChars(out, chars, count);
}

inline std::string frame(const char magic[4], const std::string &payload)
{
    std::string out(magic, 4);
    putU32(out, std::uint32_t(payload.size()));
    return out + payload;
}

} // namespace brx::guswire
