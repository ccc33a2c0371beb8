#include "engine/io/HttpRedirectPolicy.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

namespace vistrel {

namespace {

struct Origin {
    std::string scheme;
    // Name and port, "host:port", lower case.
    std::string host;
};

std::string Lower(std::string text)
{
    std::ranges::transform(
        text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::optional<std::string> Part(CURLU* url, CURLUPart part, unsigned int flags = 0)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || !text)
        return std::nullopt;
    std::string copy(text);
    curl_free(text);
    return copy;
}

// The scheme, and for http and https the host with its port (the scheme's own when the
// URL names none), as curl reads them; none when curl cannot read the URL.
std::optional<Origin> OriginOf(std::string_view address)
{
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
    if (!url
        || curl_url_set(url.get(), CURLUPART_URL, std::string(address).c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    std::optional<std::string> scheme = Part(url.get(), CURLUPART_SCHEME);
    if (!scheme)
        return std::nullopt;
    Origin origin{Lower(*scheme), {}};
    if (origin.scheme != "http" && origin.scheme != "https")
        return origin;
    std::optional<std::string> host = Part(url.get(), CURLUPART_HOST);
    std::optional<std::string> port = Part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!host || !port)
        return std::nullopt;
    origin.host = Lower(*host) + ":" + *port;
    return origin;
}

} // namespace

std::string HttpRedirectPolicy::Refusal(std::string_view from, std::string_view to) const
{
    if (follow == HttpRedirects::None)
        return "this request follows no redirects";
    std::optional<Origin> source = OriginOf(from);
    std::optional<Origin> target = OriginOf(to);
    if (!source || !target)
        return "the address cannot be read";
    if (source->scheme != target->scheme) {
        if (source->scheme == "https" && target->scheme == "http")
            return "https must not fall back to plain http";
        return "it leaves " + source->scheme + " for " + target->scheme;
    }
    if (follow == HttpRedirects::SameScheme || source->host == target->host)
        return {};
    // An allowed host is read the way the target is, on the same scheme, so that its
    // default port and letter case compare alike.
    for (const std::string& allowed : allowedHosts) {
        std::optional<Origin> listed = OriginOf(source->scheme + "://" + allowed + "/");
        if (listed && listed->host == target->host)
            return {};
    }
    return target->host + " is another host than " + source->host + " and not one allowed";
}

bool HttpRedirectPolicy::SameHost(std::string_view a, std::string_view b)
{
    std::optional<Origin> first = OriginOf(a);
    std::optional<Origin> second = OriginOf(b);
    return first && second && !first->host.empty() && first->scheme == second->scheme
        && first->host == second->host;
}

} // namespace vistrel
