// Loading the current level and keeping the window of upcoming remote levels filled.
//
//   ResetLevelData        the window moves with the player, the level's record is loaded
//   DownloadLevelBatch    the level to play, when the window does not hold it
//   DownloadFutureLevels  the other slots behind it, level by level, in the background
//   FetchLevel            a level's data file, then its pictures: checked before it is stored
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

bool IsCompleteSlot(const LevelDataVariable& slot)
{
    return slot.HasRecord() && slot.Value()->IsComplete();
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
    return _fill.Active();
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
    // does; the configured one may not. An end found in the store since knows better.
    if (_remoteLevelCountRead || _storeEndLearnt || !lastRemoteLevelCount)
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
    _storeEndLearnt = false;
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

Task<bool> LevelManager::LearnStoreEnd(int missingFolder)
{
    if (missingFolder <= 1 || missingFolder > remoteLevelCount)
        co_return false;
    std::string why = "has not said how many it holds";
    if (RemoteLevelCountKnown() && missingFolder < remoteLevelCount) {
        // A folder missing below the last one the store counts is a gap in it, unless that
        // last one is missing too: then the count overstates, and the levels end here.
        const int counted = remoteLevelCount;
        if (!co_await levelStore->Lacks(LevelAddresses::RemoteDataFile(counted)))
            co_return false;
        // Lowered further meanwhile: the folder is numbered anew either way.
        if (missingFolder > remoteLevelCount)
            co_return true;
        why = "lacks folder " + std::to_string(counted) + " as well, though it said it holds "
            + std::to_string(counted);
    } else if (RemoteLevelCountKnown()) {
        why = "said it holds " + std::to_string(missingFolder);
    }
    remoteLevelCount = missingFolder - 1;
    _storeEndLearnt = true;
    VistrelLogger::Warn("the level store does not have folder " + std::to_string(missingFolder)
        + " and " + why + ", so its levels repeat after " + std::to_string(remoteLevelCount));
    co_return true;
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
    ++_fillPass;
    if (!_fill.Active())
        _fill = RequireScheduler().Start(RunFill());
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

Task<LevelManager::FetchedLevel> LevelManager::FetchLevelData(
    int level, float progressOffset, float progressTotal, double deadline)
{
    // Each round the store's end is learnt from numbers the level anew; the count only
    // goes down, so the rounds are few.
    for (int round = 0;; ++round) {
        FetchedLevel fetched;
        fetched.level = level;
        fetched.folder = RemoteFolderNumber(level);
        const std::string path = LevelAddresses::RemoteDataFile(fetched.folder);
        const std::vector<std::string> paths{path};
        DownloadedFiles data = co_await FetchFiles(paths, progressOffset, progressTotal, deadline);
        if (data.Complete()) {
            fetched.arrived = true;
            const std::vector<uint8_t>& bytes = *data.files.front();
            Result<LevelData> parsed = ParseLevelDataFile(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                LevelName(level));
            if (!parsed) {
                fetched.problem = parsed.ErrorMessage();
                co_return fetched;
            }
            KeepFile(path, bytes);
            // Only what describes the level is taken from the store: the player's counters
            // and flags start afresh whatever the file says.
            LevelData& record = fetched.record.emplace();
            record.levelID = level;
            record.ID = std::move(parsed->ID);
            record.DiffCount = parsed->DiffCount;
            record.DesignSize = parsed->DesignSize;
            record.DiffPos = std::move(parsed->DiffPos);
            record.FoundMarkers.assign(static_cast<size_t>(record.DiffCount), false);
            co_return fetched;
        }
        fetched.problem = std::move(data.problem);
        if (data.notFound.empty() || round > batchCount || levelStore->Passed(deadline))
            co_return fetched;
        if (!co_await LearnStoreEnd(fetched.folder))
            co_return fetched;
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

Task<void> LevelManager::FetchLevelPictures(
    FetchedLevel& level, float progressOffset, float progressTotal, double deadline)
{
    const std::vector<std::string> paths
        = LevelAddresses::RemotePictures(level.folder, level.record->DiffCount);
    DownloadedFiles pictures = co_await FetchFiles(paths, progressOffset, progressTotal, deadline);
    if (!pictures.Complete()) {
        // What came is kept as it came for the next try, and judged once the level is whole.
        for (size_t picture = 0; picture < paths.size(); ++picture)
            if (pictures.files[picture])
                KeepFile(paths[picture], std::move(*pictures.files[picture]));
        level.arrived = false;
        level.problem = std::move(pictures.problem);
        level.record.reset();
        co_return;
    }

    // The pictures are held to the level's data and budget, then decoded once (on the
    // workers when there are any), so a stored level is known to show.
    PictureCheck check;
    check.record = *level.record;
    for (size_t picture = 0; picture < paths.size(); ++picture) {
        check.files.push_back(std::move(*pictures.files[picture]));
        check.names.push_back(paths[picture]);
    }
    PictureCheck checked = co_await CheckPictures(std::move(check));
    if (!checked.usable) {
        level.problem = "level " + LevelName(level.level) + ": " + checked.usable.ErrorMessage();
        ForgetFilesOf(level);
        level.record.reset();
        co_return;
    }
    level.record->BaseSpriteBase64 = Base64::Encode(checked.files.front());
    for (size_t patch = 1; patch < checked.files.size(); ++patch)
        level.record->DifferenceSpritesBase64.push_back(Base64::Encode(checked.files[patch]));
}

Task<LevelManager::FetchedLevel> LevelManager::FetchLevel(int level, bool reported, double deadline)
{
    const float data = reported ? 0.0f : LevelDownloads::NoProgress;
    const float pictures = reported ? 0.1f : LevelDownloads::NoProgress;
    FetchedLevel fetched = co_await FetchLevelData(level, data, 0.1f, deadline);
    if (fetched.record)
        co_await FetchLevelPictures(fetched, pictures, 0.4f, deadline);
    co_return fetched;
}

Task<bool> LevelManager::DownloadLevelBatch()
{
    if (!levelStore) {
        _downloadProblem = "no level store is set, so remote levels cannot be fetched";
        VistrelLogger::Error(_downloadProblem);
        co_return false;
    }
    _downloadProblem.clear();
    // The level to play has the network to itself: a fill under way stops (the files it
    // had whole are kept) and starts again behind the level.
    _fill.Cancel();
    const double deadline = levelStore->BatchDeadline();
    if (!co_await WaitForRemoteLevelCount(deadline)) {
        _downloadProblem
            = levelStore->DeadlineProblem("before the store said how many levels it holds");
        co_return false;
    }
    const int first = currentLevel.Value();
    FetchedLevel fetched = co_await FetchLevel(first, true, deadline);
    if (!fetched.arrived) {
        _downloadProblem = std::move(fetched.problem);
        co_return false;
    }
    // Nothing is stored unless the level to play is usable.
    if (!fetched.record)
        throw LevelLoadError(fetched.problem);
    ForgetFilesOf(fetched);
    _fillFailures.erase(fetched.folder);

    // A window that stood elsewhere holds other levels; one already here keeps its records.
    if (batchOffset.Value() != first) {
        for (int slot = 1; slot < batchCount; ++slot) {
            if (LevelDataVariable* variable = BatchSlot(slot);
                variable && !IsEmptySlot(*variable)) {
                variable->SetValue(LevelData{});
                variable->ForceSerialize();
            }
        }
        batchOffset.SetValue(first);
    }
    if (LevelDataVariable* variable = BatchSlot(0)) {
        variable->SetValue(std::move(*fetched.record));
        variable->ForceSerialize();
    }
    StartFill();
    co_return true;
}

std::optional<int> LevelManager::NextLevelToFill(const std::map<int, int>& triedInPass) const
{
    const int offset = batchOffset.Value();
    for (int slot = 0; slot < batchCount; ++slot) {
        const int64_t level = int64_t{offset} + slot;
        if (level < 1 || level > MaxLevel || IsLocalLevel(static_cast<int>(level)))
            continue;
        const LevelDataVariable* variable = BatchSlot(slot);
        if (!variable || IsCompleteSlot(*variable))
            continue;
        if (auto tried = triedInPass.find(static_cast<int>(level));
            tried != triedInPass.end() && tried->second == _fillPass)
            continue;
        auto failures = _fillFailures.find(RemoteFolderNumber(static_cast<int>(level)));
        if (failures != _fillFailures.end() && failures->second >= FillTries)
            continue;
        return static_cast<int>(level);
    }
    return std::nullopt;
}

Task<void> LevelManager::DownloadFutureLevels()
{
    if (!levelStore)
        co_return;
    if (!co_await WaitForRemoteLevelCount(levelStore->BatchDeadline()))
        co_return;
    // The next level to be played first. A level whose try ended in this pass waits for
    // the next one (every level load starts one), so a level that keeps failing never
    // holds up those behind it.
    std::map<int, int> triedInPass;
    for (;;) {
        const std::optional<int> next = NextLevelToFill(triedInPass);
        if (!next)
            co_return;
        FetchedLevel fetched = co_await FetchLevel(*next, false, levelStore->BatchDeadline());
        triedInPass[*next] = _fillPass;
        if (!fetched.arrived || !fetched.record) {
            const int failures = ++_fillFailures[fetched.folder];
            VistrelLogger::Warn("level " + LevelName(*next) + " was not fetched for the window ("
                + std::to_string(failures) + " of " + std::to_string(FillTries)
                + " tries this run): " + fetched.problem);
            continue;
        }
        ForgetFilesOf(fetched);
        _fillFailures.erase(fetched.folder);
        // The window may have moved while the files came: the record goes to the slot of
        // its own level as the window stands now.
        LevelDataVariable* variable = SlotOfLevel(fetched.level);
        if (!variable || IsCompleteSlot(*variable))
            continue;
        variable->SetValue(std::move(*fetched.record));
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
