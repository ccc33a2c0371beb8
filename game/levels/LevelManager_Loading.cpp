// Loading the current level and keeping the window of upcoming remote levels filled.
//
//   ResetLevelData        the window moves with the player, the level's record is loaded
//   DownloadLevelBatch    the whole window at once, when it does not hold the level
//   DownloadFutureLevels  the empty slots, in the background
//   FetchLevelData        data files, then FetchLevelPictures: checked before anything is stored
//   Local content         GetTextAsset, GetRemoteSprite, DownloadData
//   Pictures              LevelImage and friends
//
// The window's rule: slot s always holds the record of level batchOffset + s, or an
// empty one. Every change of the window keeps it at once, so a download that ends
// later puts its records where their levels are now, or nowhere.

#include "engine/codec/Base64.h"
#include "engine/codec/Png.h"
#include "framework/assets/AssetInjector.h"
#include "framework/logging/ChannelLogger.h"
#include "game/levels/LevelAddresses.h"
#include "game/levels/LevelDataFile.h"
#include "game/levels/LevelLoadError.h"
#include "game/levels/LevelManager.h"

#include <algorithm>
#include <any>
#include <exception>
#include <functional>
#include <iterator>
#include <utility>

namespace vistrel {

namespace {

bool InRange(int index, size_t size)
{
    return index >= 0 && static_cast<size_t>(index) < size;
}

bool IsEmptySlot(const LevelDataVariable& slot)
{
    return !slot.HasRecord() || slot.Value()->IsEmpty();
}

// What a level keeps when it is loaded again: its flags and counters.
struct PerLevelState {
    bool lost = false;
    bool hintUsed = false;
    bool halfCluesFound = false;
    int32_t usedHints = 0;
    int32_t revives = 0;
    int32_t totalFound = 0;
    int32_t secondsSpent = 0;

    explicit PerLevelState(const LevelData& record)
        : lost(record.LevelLost)
        , hintUsed(record.HintUsed)
        , halfCluesFound(record.HalfCluesFound)
        , usedHints(record.UsedHintsCount)
        , revives(record.ReviveCount)
        , totalFound(record.TotalFoundDifferencesCount)
        , secondsSpent(record.SecondsSpent)
    {
    }
    void WriteBack(LevelData& record) const
    {
        record.LevelLost = lost;
        record.HintUsed = hintUsed;
        record.HalfCluesFound = halfCluesFound;
        record.UsedHintsCount = usedHints;
        record.ReviveCount = revives;
        record.TotalFoundDifferencesCount = totalFound;
    }
};

// The levels one fill is fetching, given back however the fill ends (done, failed, or
// destroyed with its owner).
class FetchingLevels {
public:
    FetchingLevels(std::set<int>& fetching, std::vector<int> levels)
        : _fetching(fetching)
        , _levels(std::move(levels))
    {
        _fetching.insert(_levels.begin(), _levels.end());
    }
    ~FetchingLevels()
    {
        for (int level : _levels)
            _fetching.erase(level);
    }
    FetchingLevels(const FetchingLevels&) = delete;
    FetchingLevels& operator=(const FetchingLevels&) = delete;

private:
    std::set<int>& _fetching;
    std::vector<int> _levels;
};

} // namespace

// ---- Progress and set-up --------------------------------------------------------------

Subscription LevelManager::SubscribeToLevelLoadingProgress(std::function<void(float)> handler)
{
    return onLevelLoadingProgress.Subscribe(std::move(handler));
}

Scheduler& LevelManager::RequireScheduler() const
{
    if (!scheduler)
        throw LevelLoadError("the level manager has no scheduler to load levels on");
    return *scheduler;
}

std::string LevelManager::LevelName(int level) const
{
    std::string name = std::to_string(level);
    if (IsLocalLevel(level)) {
        const int asset = LocalAssetNumber(level);
        return asset == level ? name : name + " (local asset " + std::to_string(asset) + ")";
    }
    const int folder = RemoteFolderNumber(level);
    return folder == level ? name : name + " (store folder " + std::to_string(folder) + ")";
}

bool LevelManager::FillingWindow() const
{
    return std::any_of(
        _fills.begin(), _fills.end(), [](const ScheduleHandle& fill) { return fill.Active(); });
}

void LevelManager::StartReadingRemoteLevelCount()
{
    UseLastRemoteLevelCount();
    if (levelStore)
        _remoteLevelCountReading = RequireScheduler().Start(UpdateRemoteLevelCount());
}

void LevelManager::UseLastRemoteLevelCount()
{
    // Offline, the count an earlier run read still numbers the folders as the store
    // does; the configured one may not.
    if (_remoteLevelCountRead || !lastRemoteLevelCount)
        return;
    const int last = lastRemoteLevelCount->Value();
    if (LevelDownloads::IsLevelCount(last))
        remoteLevelCount = last;
}

Task<void> LevelManager::UpdateRemoteLevelCount()
{
    if (!levelStore)
        co_return;
    Result<int> count = co_await levelStore->ReadLevelCount();
    if (!count) {
        _remoteLevelCountUnread = true;
        UseLastRemoteLevelCount();
        VistrelLogger::Warn("the level store's size could not be read, so its levels repeat after "
            + std::to_string(remoteLevelCount) + " until it can: " + count.ErrorMessage());
        co_return;
    }
    _remoteLevelCountUnread = false;
    _remoteLevelCountRead = true;
    if (*count != remoteLevelCount)
        VistrelLogger::Info("the level store holds " + std::to_string(*count) + " levels");
    remoteLevelCount = *count;
    if (lastRemoteLevelCount && lastRemoteLevelCount->Value() != *count)
        lastRemoteLevelCount->SetValue(*count);
}

Task<bool> LevelManager::WaitForRemoteLevelCount(std::optional<double> deadline)
{
    // The store may be back since the last reading failed: folders fetched from now on
    // are numbered by what it says.
    if (_remoteLevelCountUnread && !_remoteLevelCountReading.Active())
        StartReadingRemoteLevelCount();
    // Folder numbers depend on it: a window fetched before it is known would hold the
    // wrong folders once it is.
    while (_remoteLevelCountReading.Active()) {
        if (deadline && levelStore && levelStore->Passed(*deadline)) {
            // A store too slow to say its size within the deadline is asked again next time.
            _remoteLevelCountReading.Cancel();
            _remoteLevelCountUnread = true;
            co_return false;
        }
        co_await RequireScheduler().NextFrame();
    }
    co_return true;
}

bool LevelManager::RemoteLevelCountKnown() const
{
    return _remoteLevelCountRead
        || (lastRemoteLevelCount && LevelDownloads::IsLevelCount(lastRemoteLevelCount->Value()));
}

bool LevelManager::LearnStoreEnd(int missingFolder)
{
    if (RemoteLevelCountKnown() || missingFolder <= 1 || missingFolder > remoteLevelCount)
        return false;
    remoteLevelCount = missingFolder - 1;
    VistrelLogger::Warn("the level store does not have folder " + std::to_string(missingFolder)
        + " and has not said how many it holds, so its levels repeat after "
        + std::to_string(remoteLevelCount));
    return true;
}

// ---- The window -----------------------------------------------------------------------

void LevelManager::ShiftWindow(int by)
{
    for (int slot = 0; slot + by < batchCount; ++slot) {
        LevelDataVariable* to = BatchSlot(slot);
        LevelDataVariable* from = BatchSlot(slot + by);
        if (!to || !from)
            continue;
        to->TakeRecordFrom(*from);
        to->ForceSerialize();
    }
    for (int slot = batchCount - 1; slot >= batchCount - by && slot >= 0; --slot) {
        if (LevelDataVariable* emptied = BatchSlot(slot)) {
            emptied->SetValue(LevelData{});
            emptied->ForceSerialize();
        }
    }
    // At once, not after the downloads: should one fail, the slots must still say which
    // levels they hold, or the next load would shift them a second time.
    batchOffset.SetValue(ClampedLevel(int64_t{batchOffset.Value()} + by));
}

void LevelManager::DropRecordsOfOtherLevels()
{
    // Only a window moved without a shift or a download (backwards, or far ahead onto a
    // local level) can hold records of levels its slots no longer describe.
    const int offset = batchOffset.Value();
    for (int slot = 0; slot < batchCount; ++slot) {
        LevelDataVariable* variable = BatchSlot(slot);
        if (!variable || IsEmptySlot(*variable))
            continue;
        const int holds = variable->Value()->levelID;
        const int64_t standsFor = int64_t{offset} + slot;
        if (holds == 0 || holds == standsFor)
            continue;
        VistrelLogger::Info("slot " + std::to_string(slot) + " held level " + std::to_string(holds)
            + " while it stands for level " + std::to_string(standsFor) + "; emptied");
        variable->SetValue(LevelData{});
        variable->ForceSerialize();
    }
}

Task<void> LevelManager::DropUnusableRecordToPlay(int level)
{
    // A record stored by an older build, or damaged in the store since, would otherwise
    // be played (or fail to show) every time: it goes, and the level comes again.
    _ready = {};
    if (IsLocalLevel(level) || !WindowUsableFor(level))
        co_return;
    const std::string name = LevelName(level);
    Result<void> usable = CheckLevelData(*BatchSlot(0)->Value(), name);
    if (usable) {
        // The check decodes every picture anyway: what it decodes is what the board shows.
        Result<std::vector<StoredPicture>> planned
            = PlanStoredLevelPictures(*BatchSlot(0)->Value());
        std::string problem = planned.ErrorMessage();
        if (planned) {
            Result<ReadyPictures> ready = co_await DecodeStoredPictures(std::move(*planned));
            if (ready)
                _ready = std::move(*ready);
            problem = ready.ErrorMessage();
        }
        if (!problem.empty())
            usable = Error{"level " + name + ": the stored record " + problem};
    }
    if (usable)
        co_return;
    LevelDataVariable* first = BatchSlot(0);
    // The window may have moved on while the pictures decoded; only the record judged goes.
    if (!WindowUsableFor(level) || first->Value()->levelID != level)
        co_return;
    VistrelLogger::Error(usable.ErrorMessage() + "; dropped, to be downloaded again");
    first->SetValue(LevelData{});
    first->ForceSerialize();
}

LevelManager::TextPrint LevelManager::PrintOf(std::string_view text)
{
    return {text.size(), std::hash<std::string_view>{}(text)};
}

Task<Result<LevelManager::ReadyPictures>> LevelManager::DecodeStoredPictures(
    std::vector<StoredPicture> planned)
{
    struct Decoded {
        TextPrint print;
        Result<LevelPicture> picture;
    };
    auto decodeOne
        = [](StoredPicture picture, PictureDecoder decode, WorkerPool* workers) -> Task<Decoded> {
        auto job = [picture = std::move(picture), decode = std::move(decode)] {
            return Decoded{PrintOf(picture.base64), DecodeStoredPicture(picture, decode)};
        };
        if (!workers)
            co_return job();
        // Named, not a temporary of the co_await expression (see ContentStore::RunLoad).
        auto decoding = workers->Run(std::move(job));
        Decoded decoded = co_await decoding;
        co_return decoded;
    };
    std::vector<Task<Decoded>> decodes;
    for (StoredPicture& picture : planned)
        decodes.push_back(decodeOne(std::move(picture), pictureDecoder, workers));
    std::vector<Decoded> decoded = co_await WhenAll(std::move(decodes));
    ReadyPictures ready;
    for (Decoded& one : decoded) {
        if (!one.picture)
            co_return Error{one.picture.ErrorMessage()};
        ready.prints.push_back(one.print);
        ready.pictures.push_back(std::make_shared<const LevelPicture>(std::move(*one.picture)));
    }
    co_return ready;
}

void LevelManager::StartFill()
{
    std::erase_if(_fills, [](const ScheduleHandle& fill) { return !fill.Active(); });
    _fills.push_back(RequireScheduler().Start(RunFill()));
}

Task<void> LevelManager::RunFill()
{
    try {
        co_await DownloadFutureLevels();
    } catch (const std::exception& error) {
        VistrelLogger::Exception(error, "filling the window of upcoming levels failed");
    }
}

// ---- ResetLevelData -------------------------------------------------------------------

Task<bool> LevelManager::ResetLevelData()
{
    RequireScheduler();
    // The stored game is loaded by now, which may be after the launch's reading began.
    UseLastRemoteLevelCount();
    if (currentLevel.Value() < 1)
        currentLevel.SetValue(1);
    if (currentLevel.Value() > MaxLevel) {
        VistrelLogger::Warn("level " + std::to_string(currentLevel.Value())
            + " is past the last level there is; playing level " + std::to_string(MaxLevel));
        currentLevel.SetValue(MaxLevel);
    }
    const int level = currentLevel.Value();
    const int64_t distance = int64_t{level} - batchOffset.Value();
    if (distance >= 1 && distance < batchCount)
        ShiftWindow(static_cast<int>(distance));
    co_await DropUnusableRecordToPlay(level);

    if (!WindowUsableFor(level) && !IsLocalLevel(level)) {
        if (!co_await DownloadLevelBatch())
            co_return false;
        // Checked as they arrived; decoded once more on the workers, for the board.
        co_await DropUnusableRecordToPlay(level);
    }
    batchOffset.SetValue(level);
    DropRecordsOfOtherLevels();
    StartFill();
    ReportProgress(0.5f);

    if (!currentLevelData.HasRecord())
        currentLevelData.SetValue(LevelData{});
    foundMarkers.SetValue(0);

    // The record names the content it was made from: a local level by its asset number,
    // a remote one by its level number. Compare like with like, or a local level shown
    // out of asset order would lose its flags and counters on every reload (and take
    // another level's).
    const bool local = IsLocalLevel(level);
    const int content = local ? LocalAssetNumber(level) : level;
    const bool keep = currentLevelData.Value()->levelID == content;
    const PerLevelState kept(*currentLevelData.Value());

    if (local) {
        std::string text = co_await GetTextAsset(content);
        ReportProgress(0.6f);
        // The pictures are asked for now and decode on the workers while the frame
        // passes and the record loads; the record's own failure is the one reported.
        Result<LevelData> parsed = ParseLevelDataFile(text, LevelName(level));
        const int count
            = parsed ? std::clamp(parsed->DiffCount, 0, LevelDataFile::MaxDiffCount) : 0;
        std::function<void(LevelData&)> writeBack;
        if (keep)
            writeBack = [kept](LevelData& record) { kept.WriteBack(record); };
        auto loaded = co_await WhenAll(
            LoadLocalRecord(std::move(text), level, content, std::move(writeBack)),
            LoadLocalPictures(content, count));
        HandOverLocalPictures(content, std::move(std::get<1>(loaded)));
        co_return true;
    }

    const LevelDataVariable* first = BatchSlot(0);
    if (!first || !first->HasRecord() || !first->Value()->IsComplete())
        throw LevelLoadError(
            "level " + LevelName(level) + " is not in the window after its download");
    currentLevelData.CopyRecordFrom(*first);
    // The last local level's pictures are off the screen for good.
    levelImage.reset();
    differenceImages.clear();
    ResetCurrentLevel();
    if (keep) {
        kept.WriteBack(*Record());
        // The slot's copy was not played; the seconds spent on this level are the ones
        // the record in play counted.
        Record()->SecondsSpent = kept.secondsSpent;
    }
    Record()->levelID = level;
    MarkForSaving();
    ReportProgress(1.0f);
    co_return true;
}

Task<void> LevelManager::GetNewLevelIfWon()
{
    const LevelData* record = Record();
    if (!record || record->DiffCount < 1 || record->FoundMarkers.empty())
        co_return;
    if (!std::all_of(record->FoundMarkers.begin(), record->FoundMarkers.end(),
            [](bool found) { return found; }))
        co_return;
    co_await ResetLevelData();
}

// ---- Downloads ------------------------------------------------------------------------

namespace {

// What files kept for a retry may take in all: a window's worth of ordinary levels.
constexpr size_t KeptFilesBudget = 64u * 1024 * 1024;

} // namespace

Subscription LevelManager::SubscribeToWaitingForNetwork(std::function<void(bool)> handler)
{
    return onWaitingForNetwork.Subscribe(std::move(handler));
}

Task<std::optional<LevelDownloads::Files>> LevelManager::DownloadMultipleFiles(
    std::vector<std::string> paths, float progressOffset, float progressTotal)
{
    if (!levelStore) {
        VistrelLogger::Error("no level store is set, so remote levels cannot be fetched");
        co_return std::nullopt;
    }
    co_return co_await levelStore->DownloadMultipleFiles(std::move(paths), progressOffset,
        progressTotal, [this](float progress) { ReportProgress(progress); });
}

const std::vector<uint8_t>* LevelManager::KeptFile(const std::string& path) const
{
    if (!levelStore)
        return nullptr;
    auto found = _keptFiles.find(levelStore->Url(path));
    return found == _keptFiles.end() ? nullptr : &found->second;
}

void LevelManager::KeepFile(const std::string& path, std::vector<uint8_t> bytes)
{
    if (!levelStore || _keptBytes + bytes.size() > KeptFilesBudget)
        return;
    auto [entry, added] = _keptFiles.try_emplace(levelStore->Url(path), std::move(bytes));
    if (added)
        _keptBytes += entry->second.size();
}

void LevelManager::ForgetFilesOf(const FetchedLevel& level)
{
    if (!levelStore)
        return;
    std::vector<std::string> paths{LevelAddresses::RemoteDataFile(level.folder)};
    if (level.record)
        for (std::string& path :
            LevelAddresses::RemotePictures(level.folder, level.record->DiffCount))
            paths.push_back(std::move(path));
    for (const std::string& path : paths) {
        auto found = _keptFiles.find(levelStore->Url(path));
        if (found == _keptFiles.end())
            continue;
        _keptBytes -= found->second.size();
        _keptFiles.erase(found);
    }
}

Task<DownloadedFiles> LevelManager::FetchFiles(const std::vector<std::string>& paths,
    float progressOffset, float progressTotal, double deadline)
{
    std::vector<std::string> asked;
    for (const std::string& path : paths) {
        if (!KeptFile(path))
            asked.push_back(path);
    }
    DownloadWatch watch{[this](float progress) { ReportProgress(progress); },
        [this](bool waiting) { onWaitingForNetwork.Invoke(waiting); }};
    DownloadedFiles got
        = co_await levelStore->DownloadFiles(asked, progressOffset, progressTotal, deadline, watch);
    // Back in the order asked for, the kept files in their places.
    DownloadedFiles all;
    all.problem = std::move(got.problem);
    all.files.resize(paths.size());
    size_t next = 0;
    for (size_t index = 0; index < paths.size(); ++index) {
        if (const std::vector<uint8_t>* kept = KeptFile(paths[index])) {
            all.files[index] = *kept;
            continue;
        }
        if (std::find(got.notFound.begin(), got.notFound.end(), next) != got.notFound.end())
            all.notFound.push_back(index);
        all.files[index] = std::move(got.files[next++]);
    }
    co_return all;
}

Task<std::optional<std::vector<LevelManager::FetchedLevel>>> LevelManager::FetchLevelData(
    std::vector<int> levels, float progressOffset, float progressTotal, double deadline,
    std::string& problem)
{
    std::vector<FetchedLevel> fetched;
    if (levels.empty())
        co_return fetched;
    // Each round the store's end is learnt from (its size unknown) numbers the later
    // levels anew; the count only goes down, so the rounds are few.
    for (int round = 0;; ++round) {
        fetched.clear();
        std::vector<std::string> paths;
        for (int level : levels) {
            FetchedLevel& entry = fetched.emplace_back();
            entry.level = level;
            entry.folder = RemoteFolderNumber(level);
            paths.push_back(LevelAddresses::RemoteDataFile(entry.folder));
        }
        DownloadedFiles data = co_await FetchFiles(paths, progressOffset, progressTotal, deadline);

        // Only what describes the level is taken from the store: the player's counters and
        // flags start afresh whatever the file says.
        for (size_t index = 0; index < levels.size(); ++index) {
            FetchedLevel& level = fetched[index];
            if (!data.files[index])
                continue;
            const std::vector<uint8_t>& bytes = *data.files[index];
            Result<LevelData> parsed = ParseLevelDataFile(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                LevelName(level.level));
            if (!parsed) {
                level.problem = parsed.ErrorMessage();
                continue;
            }
            KeepFile(paths[index], bytes);
            LevelData& record = level.record.emplace();
            record.levelID = level.level;
            record.ID = std::move(parsed->ID);
            record.DiffCount = parsed->DiffCount;
            record.DesignSize = parsed->DesignSize;
            record.DiffPos = std::move(parsed->DiffPos);
            record.FoundMarkers.assign(static_cast<size_t>(record.DiffCount), false);
        }
        if (data.Complete())
            co_return fetched;

        bool learnt = false;
        for (size_t index : data.notFound)
            learnt = LearnStoreEnd(fetched[index].folder) || learnt;
        if (!learnt || round > batchCount || levelStore->Passed(deadline)) {
            problem = data.problem;
            co_return std::nullopt;
        }
    }
}

Task<LevelManager::PictureCheck> LevelManager::CheckPictures(PictureCheck check)
{
    auto job = [check = std::move(check), decode = pictureDecoder]() mutable {
        const std::vector<std::span<const uint8_t>> files(check.files.begin(), check.files.end());
        check.usable = CheckLevelPictures(check.record, files, check.names, decode);
        return std::move(check);
    };
    if (!workers)
        co_return job();
    // Named, not a temporary of the co_await expression (see WorkerPool).
    auto checking = workers->Run(std::move(job));
    PictureCheck checked = co_await checking;
    co_return checked;
}

Task<bool> LevelManager::FetchLevelPictures(std::vector<FetchedLevel>& levels, float progressOffset,
    float progressTotal, double deadline, std::string& problem)
{
    std::vector<std::string> paths;
    for (const FetchedLevel& level : levels) {
        if (level.record)
            for (std::string& path :
                LevelAddresses::RemotePictures(level.folder, level.record->DiffCount))
                paths.push_back(std::move(path));
    }
    DownloadedFiles pictures = co_await FetchFiles(paths, progressOffset, progressTotal, deadline);

    // A level's pictures are held to its data and budget, then decoded once, so a stored
    // level is known to show. A base picture takes some milliseconds: on the workers every
    // whole level is checked at once; without them, one level a frame. The pictures of a
    // download that stopped short are kept as they came for the next try, and judged
    // once their level is whole.
    struct Span {
        size_t first = 0;
        size_t count = 0;
    };
    std::vector<Span> spans;
    std::vector<Task<PictureCheck>> checks;
    size_t next = 0;
    for (FetchedLevel& level : levels) {
        if (!level.record)
            continue;
        const Span span{next, 1 + static_cast<size_t>(level.record->DiffCount)};
        next += span.count;
        spans.push_back(span);
        bool whole = true;
        for (size_t picture = span.first; picture < span.first + span.count; ++picture)
            whole = whole && pictures.files[picture].has_value();
        if (!whole)
            continue;
        // The check owns what it reads, so it may outlive this download.
        PictureCheck check;
        check.record = *level.record;
        for (size_t picture = span.first; picture < span.first + span.count; ++picture) {
            check.files.push_back(std::move(*pictures.files[picture]));
            check.names.push_back(paths[picture]);
        }
        check.first = span.first;
        checks.push_back(CheckPictures(std::move(check)));
    }
    std::vector<PictureCheck> checked;
    if (workers) {
        checked = co_await WhenAll(std::move(checks));
    } else {
        for (Task<PictureCheck>& check : checks) {
            PictureCheck one = co_await check;
            checked.push_back(std::move(one));
            co_await RequireScheduler().NextFrame();
        }
    }
    for (PictureCheck& check : checked)
        for (size_t file = 0; file < check.files.size(); ++file)
            pictures.files[check.first + file] = std::move(check.files[file]);

    size_t span = 0;
    for (FetchedLevel& level : levels) {
        if (!level.record)
            continue;
        // Named copies, not a structured binding: the lambda below captures `first`, which
        // clang 14 does not allow of a binding.
        const size_t first = spans[span].first;
        const size_t count = spans[span].count;
        ++span;
        auto found = std::find_if(checked.begin(), checked.end(),
            [first](const PictureCheck& check) { return check.first == first; });
        if (found != checked.end() && !found->usable)
            level.problem = "level " + LevelName(level.level) + ": " + found->usable.ErrorMessage();
        if (level.problem.empty() && pictures.Complete()) {
            level.record->BaseSpriteBase64 = Base64::Encode(*pictures.files[first]);
            for (size_t patch = 1; patch < count; ++patch)
                level.record->DifferenceSpritesBase64.push_back(
                    Base64::Encode(*pictures.files[first + patch]));
        } else if (!level.problem.empty()) {
            ForgetFilesOf(level);
            level.record.reset();
        } else {
            for (size_t picture = first; picture < first + count; ++picture)
                if (pictures.files[picture])
                    KeepFile(paths[picture], *pictures.files[picture]);
        }
    }
    if (!pictures.Complete()) {
        problem = pictures.problem;
        co_return false;
    }
    co_return true;
}

Task<bool> LevelManager::DownloadLevelBatch()
{
    if (!levelStore) {
        _downloadProblem = "no level store is set, so remote levels cannot be fetched";
        VistrelLogger::Error(_downloadProblem);
        co_return false;
    }
    _downloadProblem.clear();
    // One deadline for the whole batch, however many files and rounds it takes.
    const double deadline = levelStore->BatchDeadline();
    if (!co_await WaitForRemoteLevelCount(deadline)) {
        _downloadProblem
            = levelStore->DeadlineProblem("before the store said how many levels it holds");
        co_return false;
    }
    const int first = currentLevel.Value();
    // A window already at this level keeps the records it holds (after a shift, only its
    // later slots are filled); any other window is replaced whole.
    const bool inPlace = batchOffset.Value() == first;
    auto holdsItsLevel = [&](int slot) {
        const LevelDataVariable* variable = BatchSlot(slot);
        return inPlace && variable && variable->HasRecord() && variable->Value()->IsComplete()
            && int64_t{variable->Value()->levelID} == int64_t{first} + slot;
    };
    std::vector<int> levels;
    for (int slot = 0; slot < batchCount; ++slot) {
        // Local content never goes into the window, nor levels past the last one.
        const int64_t level = int64_t{first} + slot;
        if (level <= MaxLevel && !IsLocalLevel(static_cast<int>(level)) && !holdsItsLevel(slot))
            levels.push_back(static_cast<int>(level));
    }
    // Nothing is stored unless the level to play is usable (a broken data file is
    // refused before any picture is asked for); a later level that is not keeps its
    // slot empty and is asked for again by the next fill.
    auto refuseTheLevelToPlay = [first](const std::vector<FetchedLevel>& fetched) {
        for (const FetchedLevel& level : fetched) {
            if (level.level == first && !level.record)
                throw LevelLoadError(level.problem);
        }
    };
    std::optional<std::vector<FetchedLevel>> fetched
        = co_await FetchLevelData(levels, 0.0f, 0.1f, deadline, _downloadProblem);
    if (!fetched)
        co_return false;
    refuseTheLevelToPlay(*fetched);
    if (!co_await FetchLevelPictures(*fetched, 0.1f, 0.4f, deadline, _downloadProblem))
        co_return false;
    refuseTheLevelToPlay(*fetched);
    for (int slot = 0; slot < batchCount; ++slot) {
        LevelDataVariable* variable = BatchSlot(slot);
        if (!variable || holdsItsLevel(slot))
            continue;
        auto arrived = std::find_if(fetched->begin(), fetched->end(),
            [&](const FetchedLevel& level) { return level.level == int64_t{first} + slot; });
        if (arrived != fetched->end() && arrived->record) {
            ForgetFilesOf(*arrived);
            variable->SetValue(std::move(*arrived->record));
        } else {
            if (arrived != fetched->end())
                VistrelLogger::Error(arrived->problem);
            variable->SetValue(LevelData{});
        }
        variable->ForceSerialize();
    }
    batchOffset.SetValue(first);
    co_return true;
}

Task<void> LevelManager::DownloadFutureLevels()
{
    if (!levelStore)
        co_return;
    const double deadline = levelStore->BatchDeadline();
    if (!co_await WaitForRemoteLevelCount(deadline))
        co_return;
    const int offset = batchOffset.Value();
    std::vector<int> levels;
    for (int slot = 0; slot < batchCount; ++slot) {
        const int64_t level = int64_t{offset} + slot;
        if (level < 1 || level > MaxLevel)
            continue;
        const LevelDataVariable* variable = BatchSlot(slot);
        if (variable && IsEmptySlot(*variable) && !IsLocalLevel(static_cast<int>(level))
            && !_fetching.contains(static_cast<int>(level)))
            levels.push_back(static_cast<int>(level));
    }
    if (levels.empty())
        co_return;

    FetchingLevels fetching(_fetching, levels);
    std::string problem;
    std::optional<std::vector<FetchedLevel>> fetched
        = co_await FetchLevelData(levels, LevelDownloads::NoProgress, 0.1f, deadline, problem);
    if (!fetched
        || !co_await FetchLevelPictures(
            *fetched, LevelDownloads::NoProgress, 0.4f, deadline, problem)) {
        VistrelLogger::Warn("filling the window of upcoming levels stopped: " + problem);
        co_return;
    }

    // The window may have moved while the files came: each record goes to the slot of
    // its own level as the window stands now.
    for (FetchedLevel& level : *fetched) {
        if (!level.record) {
            VistrelLogger::Error(level.problem);
            continue;
        }
        ForgetFilesOf(level);
        LevelDataVariable* variable = SlotOfLevel(level.level);
        if (!variable || !IsEmptySlot(*variable))
            continue;
        variable->SetValue(std::move(*level.record));
        variable->ForceSerialize();
    }
}

// ---- Local content --------------------------------------------------------------------

Task<std::string> LevelManager::GetTextAsset(int levelID)
{
    if (!ams)
        throw LevelLoadError(
            "no asset management system to read local level " + std::to_string(levelID));
    AssetInjector injector
        = co_await AssetInjector::Create(*ams, LevelAddresses::LocalDataFile(levelID));
    std::shared_ptr<AssetInMemory> entry = co_await injector.LoadAsset<std::string>(ams, false);
    const std::string* text = entry ? entry->As<std::string>() : nullptr;
    if (!text)
        throw LevelLoadError(injector.address + " did not load as a text");
    co_return *text;
}

Task<std::shared_ptr<const LevelPicture>> LevelManager::GetRemoteSprite(
    int level, std::string sprite)
{
    if (!ams)
        throw LevelLoadError(
            "no asset management system to read local level " + std::to_string(level));
    AssetInjector injector
        = co_await AssetInjector::Create(*ams, LevelAddresses::LocalSprite(level, sprite));
    std::shared_ptr<AssetInMemory> entry = co_await injector.LoadAsset<RgbaImage>(ams, false);
    RgbaImage* image = entry ? std::any_cast<RgbaImage>(&entry->asset) : nullptr;
    if (!image)
        co_return nullptr;
    auto picture = std::make_shared<LevelPicture>();
    picture->filter
        = sprite == LevelAddresses::BaseSpriteName() ? TextureFilter::Linear : TextureFilter::Point;
    // The picture keeps the pixels for as long as the level is shown; the asset system
    // lets go of them now. Held by nobody else, they move instead of being copied, and
    // the emptied entry goes at once so no later load finds it.
    const bool onlyHolder = entry->references.size() == 1 && entry->references.contains(ams);
    if (onlyHolder) {
        picture->pixels = std::move(*image);
        injector.UnloadAsset(ams, true);
    } else {
        picture->pixels = *image;
        injector.UnloadAsset(ams);
    }
    co_return picture;
}

Task<std::vector<std::shared_ptr<const LevelPicture>>> LevelManager::LoadLocalPictures(
    int levelID, int count)
{
    // The progress climbs with each picture that arrives, whichever it is.
    auto arrived = std::make_shared<int>(0);
    auto load = [this, levelID, count, arrived](
                    std::string sprite) -> Task<std::shared_ptr<const LevelPicture>> {
        std::shared_ptr<const LevelPicture> picture = co_await GetRemoteSprite(levelID, sprite);
        const int read = ++*arrived;
        // The last report is exactly 1, whatever the rounding of the steps before.
        ReportProgress(read == count + 1
                ? 1.0f
                : 0.6f + 0.4f * static_cast<float>(read) / static_cast<float>(count + 1));
        co_return picture;
    };
    std::vector<Task<std::shared_ptr<const LevelPicture>>> loads;
    loads.push_back(load(LevelAddresses::BaseSpriteName()));
    for (int patch = 0; patch < count; ++patch)
        loads.push_back(load(LevelAddresses::PatchSpriteName(patch)));
    co_return co_await WhenAll(std::move(loads));
}

void LevelManager::HandOverLocalPictures(
    int levelID, std::vector<std::shared_ptr<const LevelPicture>> pictures)
{
    auto missing = [levelID](const std::string& sprite) {
        return LevelLoadError(LevelAddresses::LocalSprite(levelID, sprite) + " is not a picture");
    };
    if (pictures.empty() || !pictures.front())
        throw missing(LevelAddresses::BaseSpriteName());
    for (size_t patch = 1; patch < pictures.size(); ++patch)
        if (!pictures[patch])
            throw missing(LevelAddresses::PatchSpriteName(static_cast<int>(patch - 1)));
    levelImage = std::move(pictures.front());
    differenceImages.assign(
        std::make_move_iterator(pictures.begin() + 1), std::make_move_iterator(pictures.end()));
}

Task<void> LevelManager::LoadLocalRecord(
    std::string text, int level, int content, std::function<void(LevelData&)> keep)
{
    co_await RequireScheduler().NextFrame();
    if (Result<void> loaded = currentLevelData.LoadLevelFile(text, LevelName(level)); !loaded)
        throw LevelLoadError(loaded.ErrorMessage());
    ResetCurrentLevel();
    if (keep)
        keep(*Record());
    Record()->levelID = content;
    MarkForSaving();
}

Task<void> LevelManager::DownloadData(int levelID)
{
    const int count = std::clamp(DifferenceCount(), 0, LevelDataFile::MaxDiffCount);
    HandOverLocalPictures(levelID, co_await LoadLocalPictures(levelID, count));
}

// ---- Pictures -------------------------------------------------------------------------

Result<std::shared_ptr<const LevelPicture>> LevelManager::Picture(
    bool local, std::optional<int> difference) const
{
    using Shown = std::shared_ptr<const LevelPicture>;
    if (local) {
        if (!difference)
            return levelImage ? Result<Shown>(levelImage)
                              : Error{"no picture of the current local level is loaded"};
        if (!InRange(*difference, differenceImages.size())
            || !differenceImages[static_cast<size_t>(*difference)])
            return Error{"the current local level has no loaded picture of difference "
                + std::to_string(*difference)};
        return differenceImages[static_cast<size_t>(*difference)];
    }
    const LevelData* record = Record();
    if (!record)
        return Error{"there is no current level record to show"};
    if (difference && !InRange(*difference, record->DifferenceSpritesBase64.size()))
        return Error{
            "level " + record->ID + " has no picture of difference " + std::to_string(*difference)};
    const std::string& text = difference
        ? record->DifferenceSpritesBase64[static_cast<size_t>(*difference)]
        : record->BaseSpriteBase64;
    const size_t index = difference ? static_cast<size_t>(*difference) + 1 : 0;
    if (index < _ready.pictures.size() && _ready.prints[index] == PrintOf(text))
        return _ready.pictures[index];
    Result<LevelPicture> decoded = difference
        ? DecodeLevelPicture(record->DifferenceSpritesBase64[static_cast<size_t>(*difference)],
            LevelPictureKind::Patch)
        : DecodeLevelPicture(record->BaseSpriteBase64, LevelPictureKind::Base);
    if (!decoded)
        return Error{"level " + record->ID + ": " + decoded.ErrorMessage()};
    return Shown(std::make_shared<const LevelPicture>(std::move(*decoded)));
}

Result<std::shared_ptr<const LevelPicture>> LevelManager::LevelImage() const
{
    return Picture(localLevelCount >= currentLevel.Value(), std::nullopt);
}

Result<std::shared_ptr<const LevelPicture>> LevelManager::GetLevelDifference(int i) const
{
    return Picture(localLevelCount >= currentLevel.Value(), i);
}

Result<std::shared_ptr<const LevelPicture>> LevelManager::WinLevelImage() const
{
    return Picture(localLevelCount >= int64_t{currentLevel.Value()} - 1, std::nullopt);
}

Result<std::shared_ptr<const LevelPicture>> LevelManager::GetWinLevelDifference(int i) const
{
    return Picture(localLevelCount >= int64_t{currentLevel.Value()} - 1, i);
}

} // namespace vistrel
