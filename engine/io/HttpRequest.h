#pragma once
// What the game asks of the HTTP client: a GET or a POST of a URL (http, https or
// file), extra headers, the redirects it accepts and the limits the transfer runs under.
// Plain values; the client copies them when the transfer starts.

#include "engine/io/HttpRedirectPolicy.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vistrel {

// Name and value pairs, sent in this order.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Bytes received so far and the size the server announced (0 while unknown). The
// client updates it while the transfer runs; read it each frame to show progress.
struct HttpProgress {
    std::uint64_t received = 0;
    std::uint64_t expected = 0;

    // Received over expected in [0, 1]; 0 while the size is unknown.
    double Fraction() const
    {
        if (expected == 0)
            return 0;
        double fraction = static_cast<double>(received) / static_cast<double>(expected);
        return fraction < 1 ? fraction : 1;
    }
};

struct HttpOptions {
    // The whole transfer, from the moment it gets its turn with the host to the last
    // byte (zero: no limit). Time spent queued behind other transfers does not count.
    std::chrono::milliseconds timeout{30'000};
    // Resolving and connecting (with the TLS handshake), part of the above (zero: curl's
    // default of 300 s).
    std::chrono::milliseconds connectTimeout{10'000};
    // A transfer that moves fewer than lowSpeedBytesPerSecond for lowSpeedTime on end has
    // stalled and fails then, long before its whole time-out (either zero: never).
    std::uint64_t lowSpeedBytesPerSecond = 0;
    std::chrono::seconds lowSpeedTime{0};
    // A longer body fails while it arrives, before it fills memory; counts decoded bytes.
    std::uint64_t maxResponseBytes = 64ull * 1024 * 1024;
    // When set, the client writes the transfer's progress here.
    std::shared_ptr<HttpProgress> progress;
};

enum class HttpMethod { Get, Post };

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    // Sent as the POST body; ignored for GET.
    std::string body;
    HttpHeaders headers;
    // By default any host on the request's own scheme; at most HttpClient::MaxRedirects.
    HttpRedirectPolicy redirects;
    HttpOptions options;
};

} // namespace vistrel
