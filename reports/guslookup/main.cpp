// GusLookup LIBRARY: loads the register library at the full path LIBRARY and answers lookups on standard
// input and output in the frames of reports/GusWire.h, one call of GUS_NIP per request.
#include "reports/GusRecord.h"
#include "reports/GusWire.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <sys/prctl.h>
#include <signal.h>

using namespace brx::guswire;

namespace {

bool readExact(char *buffer, size_t size)
{
    return std::fread(buffer, 1, size, stdin) == size;
}

bool send(const char magic[4], const std::string &payload)
{
    const std::string f = frame(magic, payload);
    return std::fwrite(f.data(), 1, f.size(), stdout) == f.size() && std::fflush(stdout) == 0;
}

bool hello(GusHello status, const char *reason)
{
    std::string payload;
    putU32(payload, std::uint32_t(status));
    payload += reason ? reason : "";
    return send(kHello, payload);
}

std::string answer(const TGUSData &record)
{
    std::string payload;
    putU32(payload, std::uint32_t(record.status));
    for (GusBstr text : record.text)
        putUtf16(payload, text ? text : u"", gusStringLength(text));
    return payload;
}

} // namespace

int main(int argc, char **argv)
{
    // A helper left behind by a program that died ends with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc != 2)
        return 2;
    void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        hello(NoLibrary, dlerror());
        return 1;
    }
    const auto lookUp = reinterpret_cast<GusNipFunction>(dlsym(library, "GUS_NIP"));
    if (!lookUp) {
        hello(NoFunction, nullptr);
        return 1;
    }
    if (!hello(Ready, nullptr))
        return 1;
    for (;;) {
        char header[kHeaderSize];
        if (!readExact(header, sizeof header))
            return 0; // the program closed the pipe: done
        const std::uint32_t size = getU32(header + 4);
        if (std::memcmp(header, kRequest, 4) != 0 || size > kMaxPayload || size % 2 != 0)
            return 3;
        std::string bytes(size, '\0');
        if (size && !readExact(&bytes[0], size))
            return 3;
        std::u16string nip;
        for (std::uint32_t i = 0; i < size; i += 2)
            nip += char16_t(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
        TGUSData record{};
        GusBstr taxNumber = gusAllocString(nip.data(), std::uint32_t(nip.size()));
        lookUp(&record, taxNumber);
        gusFreeString(taxNumber);
        const std::string payload = answer(record);
        for (GusBstr &text : record.text)
            gusFreeString(text);
        if (!send(kAnswer, payload))
            return 1;
    }
}
