#pragma once
// What the remote configuration tests share: a service on a memory store, the fetch
// event and the context configurables are built with, and a way to make a document
// the activated set as a fetch would. Its HTTP client trusts only a test authority, so a
// test can serve https from 127.0.0.1 with a certificate that authority issues.

#include "engine/io/HttpClient.h"
#include "engine/io/KeyValueStoreMemory.h"
#include "framework/events/ValueEvents.h"
#include "framework/remoteconfig/ConfigurableContext.h"
#include "framework/remoteconfig/RemoteConfigService.h"
#include "framework/variables/Dispatcher.h"

#include "engine/io/TempFolder.h"
#include "support/FrameStepper.h"
#include "support/TestCertificateAuthority.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace vistrel::testing {

class RemoteConfigFixture : public ::testing::Test {
public:
    // Reads `document` as a fetch would and activates it; the fetch event is not raised.
    void Activate(const std::string& document)
    {
        std::filesystem::path file = folder.Path() / "remote.json";
        std::ofstream(file, std::ios::binary) << document;
        service->FetchFile(file);
        service->Activate();
    }
    // Activates `document` and raises the fetch event, as the system does.
    void Fetch(const std::string& document)
    {
        Activate(document);
        fetched.Invoke(true);
    }
    // A new run on the same store: a fresh service reads the kept set.
    void Restart() { service = std::make_unique<RemoteConfigService>(http, store); }
    // What configurables are built with, on the current service.
    ConfigurableContext Configurables() { return {dispatcher, *service, fetched}; }

    static HttpClientSettings Trusting(
        const TestCertificateAuthority& trusted, const std::filesystem::path& pem)
    {
        EXPECT_TRUE(trusted.WritePem(pem)) << pem;
        return {.caFile = pem.string()};
    }

    TempFolder folder;
    TestCertificateAuthority authority;
    FrameStepper frames;
    Dispatcher dispatcher{frames.scheduler};
    HttpClient http{Trusting(authority, folder.Path() / "authority.pem")};
    KeyValueStoreMemory store;
    std::unique_ptr<RemoteConfigService> service
        = std::make_unique<RemoteConfigService>(http, store);
    BoolEvent fetched;
};

} // namespace vistrel::testing
