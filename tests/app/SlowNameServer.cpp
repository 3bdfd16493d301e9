// Preloaded into the program by the close tests: the name server of a machine
// without a network, which answers a look-up of a name under ".example" only
// after a silence longer than any test waits. Other names are looked up as
// usual.
#include <dlfcn.h>
#include <netdb.h>
#include <unistd.h>

#include <cstring>

extern "C" int getaddrinfo(const char *aNode, const char *aService, const addrinfo *aHints, addrinfo **aResult)
{
    using TGetAddrInfo = int (*)(const char *, const char *, const addrinfo *, addrinfo **);
    static const auto next = reinterpret_cast<TGetAddrInfo>(dlsym(RTLD_NEXT, "getaddrinfo"));
    const size_t length = aNode ? std::strlen(aNode) : 0;
    if (length >= 8 && std::strcmp(aNode + length - 8, ".example") == 0) {
        sleep(120);
        return EAI_AGAIN;
    }
    return next(aNode, aService, aHints, aResult);
}
