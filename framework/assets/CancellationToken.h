#pragma once
// Asks a running asset download to stop. The party that may cancel keeps the source and
// hands out tokens; the download looks at its token between steps. Main thread only.
//
//     CancellationSource cancel;
//     Task<void> download = ams.DownloadDependencies(address, {}, cancel.Token());
//     cancel.Cancel();   // the download fails with AssetOperationCancelled

#include <memory>

namespace vistrel {

class CancellationToken {
public:
    // No token: never cancelled.
    CancellationToken() = default;

    bool Present() const { return _flag != nullptr; }
    bool IsCancellationRequested() const { return _flag && *_flag; }

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<const bool> flag)
        : _flag(std::move(flag))
    {
    }
    std::shared_ptr<const bool> _flag;
};

class CancellationSource {
public:
    CancellationToken Token() const { return CancellationToken(_flag); }
    void Cancel() { *_flag = true; }
    bool IsCancellationRequested() const { return *_flag; }

private:
    std::shared_ptr<bool> _flag = std::make_shared<bool>(false);
};

} // namespace vistrel
