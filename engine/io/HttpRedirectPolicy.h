#pragma once
// Which redirects a request accepts: none, any on its own scheme, or only those that
// also stay on its own host (or go to one of a few hosts named by a setting). The
// transfer thread asks it before each hop; it is a plain value with no I/O of its own.
//
//     request.redirects = {HttpRedirects::SameSchemeAndHost, {"cdn.example.org"}};
//     std::string why = request.redirects.Refusal(request.url, location);  // empty: follow
//
// A redirect never changes the scheme, so https never falls back to plain http. A host
// is its name and port: another port on the same name may be another service, as it is
// another origin to a browser. Hosts are compared after curl's reading of the URL, so
// "https://a.org/" and "https://A.org:443/" are the same host.

#include <string>
#include <string_view>
#include <vector>

namespace vistrel {

enum class HttpRedirects {
    // Every redirect fails the transfer.
    None,
    // Any host, on the request's own scheme.
    SameScheme,
    // The request's own scheme and host, or one of allowedHosts.
    SameSchemeAndHost,
};

struct HttpRedirectPolicy {
    HttpRedirects follow = HttpRedirects::SameScheme;
    // For SameSchemeAndHost: the other hosts a redirect may go to, each "name" (on the
    // scheme's own port) or "name:port".
    std::vector<std::string> allowedHosts{};

    // Why a redirect from `from` to `to` is refused, as a short reason for an error
    // text; empty when it may be followed.
    std::string Refusal(std::string_view from, std::string_view to) const;

    // Both http(s) URLs name the same scheme, host and port.
    static bool SameHost(std::string_view a, std::string_view b);
};

} // namespace vistrel
