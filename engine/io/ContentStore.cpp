/*
 * Resolves content addresses against a built-in and a remote catalog, fetches what is not on the
 * device and reads it back checked. Locate picks the catalog entry, IsCached decides whether a
 * transfer is needed, Keep writes a finished transfer under CachePath, and Read opens the result.
 * Loads go through MakeReadable, which calls DownloadDependencies, so a load and a download of one
 * address meet in the same _downloads entry. Both _downloads and _operations hold weak references,
 * so the store finds an operation again without keeping it alive.
 */
#include "engine/io/ContentStore.h"

#include "engine/io/ContentFiles.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace vistrel {

namespace {

// A view, not a copy: the text must outlive the span.
std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Passes a failed read through unchanged, so callers can wrap a read directly and handle one
// error.
Result<std::vector<std::uint8_t>> Verified(
    Result<std::vector<std::uint8_t>> bytes, const ContentEntry& entry)
{
    if (!bytes)
        return bytes;
    // Size goes first: it spares hashing a truncated file and gives a clearer message, such as 8
    // bytes held where the catalog says 10.
    if (bytes->size() != entry.size)
        return Error{entry.file + " holds " + std::to_string(bytes->size())
            + " bytes where the catalog says " + std::to_string(entry.size)};
    if (Sha256Hex(*bytes) != entry.hash)
        return Error{entry.file + " does not match the hash in the catalog"};
    return bytes;
}

// True when `path`, with every link followed, lies inside `folder`.
bool Inside(const std::filesystem::path& folder, const std::filesystem::path& path)
{
    std::error_code error;
    // Both sides are resolved before they are compared, otherwise a link inside the folder would
    // count as inside wherever it points.
    auto root = std::filesystem::weakly_canonical(folder, error);
    if (error)
        return false;
    auto resolved = std::filesystem::weakly_canonical(path, error);
    if (error)
        return false;
    auto relative = resolved.lexically_relative(root);
    // With root /a/b, /a/b/c/x gives c/x and passes, /a/d gives ../d and fails, and the root
    // itself gives "." and fails. An empty result means that no relative path exists.
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

} // namespace

ContentStore::ContentStore(HttpClient& http, Scheduler& scheduler, ContentStoreSettings settings)
    : _http(http)
    , _scheduler(scheduler)
    , _settings(std::move(settings))
{
    // A catalog that cannot be read or parsed leaves _builtIn empty and adds a problem;
    // construction goes on, and remote content still works.
    if (!_settings.builtInFolder.empty()) {
        auto path = _settings.builtInFolder / ContentCatalog::FileName;
        auto text = ContentFiles::Read(path, ContentCatalog::MaxFileBytes);
        auto catalog = text ? ContentCatalog::Parse(Text(*text)) : Error{text.ErrorMessage()};
        if (catalog)
            _builtIn = std::move(*catalog);
        else
            _problems.push_back("built-in content: " + catalog.ErrorMessage());
    }
    if (HasRemoteCatalog()) {
        const std::string& url = _settings.remoteCatalogUrl;
        // Keeps the last slash, so that an entry's file name can be appended as it is: a URL
        // ending in content/catalog.json gives a base ending in content/.
        _remoteBase = url.substr(0, url.rfind('/') + 1);
        // The catalog of the last run lets a run without network load what it cached.
        if (auto text = ContentFiles::Read(CachedCatalogPath(), ContentCatalog::MaxFileBytes)) {
            // A kept catalog that cannot be read, as on a first run, is passed over silently; only
            // one that fails to parse is listed as a problem.
            auto catalog = ContentCatalog::Parse(Text(*text));
            if (catalog)
                _remote = std::move(*catalog);
            else
                _problems.push_back("kept remote catalog: " + catalog.ErrorMessage());
        }
    }
}

// Download callbacks call Keep through a plain this pointer and load coroutines use the members,
// so operations still alive are released before the members go.
ContentStore::~ContentStore()
{
    for (auto& weak : _operations)
        if (auto state = weak.lock())
            state->Release();
}

void ContentStore::Track(const std::shared_ptr<detail::ContentOperationState>& state)
{
    // Sweeping here keeps the list from growing with every operation the store ever started.
    std::erase_if(_operations, [](const auto& weak) { return weak.expired(); });
    _operations.push_back(state);
}

// ============================================================================
// Catalogs
// ============================================================================

std::filesystem::path ContentStore::CachedCatalogPath() const
{
    // Named after the URL, so a store pointed elsewhere never trusts another's catalog.
    std::string tag = Sha256Hex(Bytes(_settings.remoteCatalogUrl)).substr(0, 16);
    return _settings.cacheFolder / ("catalog-" + tag + ".json");
}

Task<Result<void>> ContentStore::UpdateCatalog()
{
    // Without a remote catalog there is nothing to update, which counts as success.
    if (!HasRemoteCatalog())
        co_return Result<void>{};
    HttpRequest request;
    request.url = _settings.remoteCatalogUrl;
    request.options = _settings.httpOptions;
    HttpResponse response = co_await _http.Send(std::move(request));
    if (!response.Ok())
        co_return Error{"the remote catalog could not be fetched: " + response.error};
    // Parsed before anything is replaced: a bad answer returns here with both the kept file and
    // _remote untouched.
    auto catalog = ContentCatalog::Parse(response.Text());
    if (!catalog)
        co_return Error{_settings.remoteCatalogUrl + ": " + catalog.ErrorMessage()};
    // A failed write does not stop the update. The new catalog is used for this run and the error
    // at the end says only that it was not kept.
    auto kept = ContentFiles::WriteAtomically(CachedCatalogPath(), response.body);
    _remote = std::move(*catalog);
    // Must follow the assignment above, because pruning goes by _remote; with the old catalog it
    // would spare the wrong files.
    PruneCache();
    if (!kept)
        co_return Error{"the remote catalog is in use but not kept: " + kept.ErrorMessage()};
    co_return Result<void>{};
}

void ContentStore::PruneCache() const
{
    // Compares bare file names, which come from the hash. Content that moved to another address
    // with the same bytes and extension therefore stays cached.
    std::set<std::filesystem::path> listed;
    if (_remote)
        for (const auto& [address, entry] : _remote->Entries())
            listed.insert(CachePath(entry).filename());
    std::error_code error;
    // Only the "files" subfolder is swept; the kept catalogs lie one level above it. The folder
    // may not exist before the first download, and then there is nothing to prune.
    std::filesystem::directory_iterator files(_settings.cacheFolder / "files", error);
    if (error)
        return;
    for (auto end = std::filesystem::directory_iterator(); files != end; files.increment(error)) {
        if (error)
            return;
        if (!listed.contains(files->path().filename())) {
            std::error_code ignored;
            std::filesystem::remove(files->path(), ignored);
        }
    }
}

Result<ContentEntry> ContentStore::LocateBuiltIn(std::string_view address) const
{
    if (const ContentEntry* entry = _builtIn.Find(address))
        return *entry;
    if (const std::string* why = _builtIn.Refused(address))
        return Error{
            "the built-in catalog's entry for " + std::string(address) + " is refused: " + *why};
    return Error{"no built-in content at address " + std::string(address)};
}

Result<ContentStore::Located> ContentStore::Locate(std::string_view address) const
{
    const ContentEntry* builtIn = _builtIn.Find(address);
    const ContentEntry* remote = _remote ? _remote->Find(address) : nullptr;
    // The remote entry wins unless the built-in one has the same hash. Built-in hash A with remote
    // B reads the remote file; A with A falls through to the shipped copy and saves a download.
    if (remote && !(builtIn && builtIn->hash == remote->hash))
        return Located{*remote, false};
    if (builtIn)
        return Located{*builtIn, true};
    // Refusals are looked up only after both catalogs failed to give an entry, so a refused remote
    // entry does not hide a usable built-in one.
    if (const std::string* why = _remote ? _remote->Refused(address) : nullptr)
        return Error{
            "the remote catalog's entry for " + std::string(address) + " is refused: " + *why};
    if (const std::string* why = _builtIn.Refused(address))
        return Error{
            "the built-in catalog's entry for " + std::string(address) + " is refused: " + *why};
    return Error{"no content at address " + std::string(address)};
}

// ============================================================================
// Files
// ============================================================================

std::filesystem::path ContentStore::CachePath(const ContentEntry& entry) const
{
    // By hash: a changed file is a new name, and the name needs no escaping.
    return _settings.cacheFolder / "files"
        / (entry.hash + std::filesystem::path(entry.file).extension().string());
}

// A cheap test by size alone; the hash is checked when Read opens the file. Empty content counts
// as cached without a file, and Read supplies its bytes to match.
bool ContentStore::IsCached(const ContentEntry& entry) const
{
    if (entry.size == 0)
        return true;
    std::error_code error;
    auto size = std::filesystem::file_size(CachePath(entry), error);
    return !error && size == entry.size;
}

ContentStore::Readable ContentStore::ReadableBuiltIn(const ContentEntry& entry) const
{
    return Readable{entry, _settings.builtInFolder, _settings.builtInFolder / entry.file, true};
}

Result<std::vector<std::uint8_t>> ContentStore::ReadBuiltIn(const ContentEntry& entry) const
{
    return Read(ReadableBuiltIn(entry));
}

// Static and fed by value, so it touches no member and can run on a worker thread.
Result<std::vector<std::uint8_t>> ContentStore::Read(const Readable& readable)
{
    const ContentEntry& entry = readable.entry;
    if (readable.builtIn) {
        // The entry's name could lead out through a link or "..", so the resolved path is checked
        // before the file is opened.
        if (!Inside(readable.folder, readable.path))
            return Error{entry.file + " leads outside the built-in content folder"};
        return Verified(ContentFiles::Read(readable.path, entry.size), entry);
    }
    if (entry.size == 0)
        return Verified(std::vector<std::uint8_t>{}, entry);
    // Catches a file of the right length with altered bytes, which IsCached accepts. Deleting it
    // makes IsCached false, so the address is downloaded again.
    auto bytes = Verified(ContentFiles::Read(readable.path, entry.size), entry);
    if (!bytes) {
        std::error_code ignored;
        std::filesystem::remove(readable.path, ignored);
        return Error{"the cached copy is damaged and was deleted: " + bytes.ErrorMessage()};
    }
    return bytes;
}

Result<std::uint64_t> ContentStore::Keep(
    const ContentEntry& entry, const std::string& address, const HttpResponse& response) const
{
    if (!response.Ok())
        return Error{"download of " + address + " failed: " + response.error};
    // Checked before the write, so a body that does not match never reaches the cache path.
    auto bytes = Verified(response.body, entry);
    if (!bytes)
        return Error{
            "download of " + address + " refused, nothing was kept: " + bytes.ErrorMessage()};
    auto written = ContentFiles::WriteAtomically(CachePath(entry), *bytes);
    if (!written)
        return Error{"download of " + address + " not kept: " + written.ErrorMessage()};
    return static_cast<std::uint64_t>(bytes->size());
}

// ============================================================================
// Operations
// ============================================================================

Result<std::uint64_t> ContentStore::DownloadSize(std::string_view address) const
{
    auto located = Locate(address);
    if (!located)
        return Error{located.ErrorMessage()};
    if (located->builtIn || IsCached(located->entry))
        return std::uint64_t{0};
    return located->entry.size;
}

ContentOperation<std::uint64_t> ContentStore::DownloadDependencies(const std::string& address)
{
    if (auto running = _downloads.find(address); running != _downloads.end()) {
        // Only an unfinished operation is shared. A finished one that is still referenced gives
        // way to a new one, so a failed download can be retried.
        if (auto state = running->second.lock(); state && !state->done)
            return ContentOperation<std::uint64_t>(std::move(state));
        _downloads.erase(running);
    }
    auto state = std::make_shared<detail::ContentResultState<std::uint64_t>>();
    Track(state);
    auto located = Locate(address);
    if (!located) {
        state->Fail(located.ErrorMessage());
        return ContentOperation<std::uint64_t>(std::move(state));
    }
    // This also catches entries of size 0, so the progress division below never divides by zero.
    if (located->builtIn || IsCached(located->entry)) {
        state->result = 0;
        state->Succeed();
        return ContentOperation<std::uint64_t>(std::move(state));
    }

    ContentEntry entry = located->entry;
    HttpRequest request;
    request.url = _remoteBase + entry.file;
    request.options = _settings.httpOptions;
    auto progress = std::make_shared<HttpProgress>();
    request.options.progress = progress;
    // A body longer than the catalog says is refused while it arrives.
    request.options.maxResponseBytes = entry.size;
    // 512 bytes received of 2048 give 0.25.
    state->progress = [progress, size = entry.size] {
        double fraction = static_cast<double>(progress->received) / static_cast<double>(size);
        return std::min(fraction, 1.0);
    };
    // The client owns the callback until the transfer ends; a strong reference in it would keep
    // the operation alive after its last handle is dropped.
    std::weak_ptr<detail::ContentResultState<std::uint64_t>> weak = state;
    state->transfer
        = _http.Start(std::move(request), [this, weak, entry, address](HttpResponse response) {
              auto owner = weak.lock();
              if (!owner)
                  return;
              auto kept = Keep(entry, address, response);
              if (!kept) {
                  owner->Fail(kept.ErrorMessage());
                  return;
              }
              owner->result = *kept;
              owner->Succeed();
          });
    std::erase_if(_downloads, [](const auto& running) { return running.second.expired(); });
    // Registering after Start is early enough, since the client delivers responses from Poll and
    // not from inside Start.
    _downloads[address] = state;
    return ContentOperation<std::uint64_t>(std::move(state));
}

// The address is taken by value because the coroutine can outlive the caller's string.
Task<Result<ContentStore::Readable>> ContentStore::MakeReadable(
    std::string address, bool waitAFrame)
{
    if (waitAFrame)
        co_await _scheduler.NextFrame();
    // Looked up after the wait, so a catalog replaced during that frame is the one used.
    auto located = Locate(address);
    if (!located)
        co_return Error{located.ErrorMessage()};
    if (located->builtIn)
        co_return ReadableBuiltIn(located->entry);
    if (!IsCached(located->entry)) {
        // The named handle keeps the operation referenced while this coroutine is suspended on it.
        ContentOperation<std::uint64_t> download = DownloadDependencies(address);
        co_await download;
        if (download.Status() != ContentStatus::Succeeded)
            co_return Error{download.Error()};
    }
    co_return Readable{located->entry, _settings.cacheFolder, CachePath(located->entry), false};
}

} // namespace vistrel
