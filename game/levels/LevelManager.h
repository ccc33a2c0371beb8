#pragma once
// The level the player is on: its number, its record and the counters gameplay, hints,
// analytics and the journey read and write while it is played; and the catalogue that
// says where each level's content lives (shipped with the app or on the level store)
// and which stored records form the window of upcoming levels. One long-lived object,
// main thread only. Loading the current level and downloading the window of upcoming
// ones are coroutines run by the scheduler (LevelManager_Loading.cpp):
//
//     bool ready = co_await manager.ResetLevelData();   // false: a download failed
//     Result<std::shared_ptr<const LevelPicture>> base = manager.LevelImage();
//
//     manager.MarkDifference(3);              // found: counted, flagged, saved this frame
//     int hint = manager.GetRandomUnfoundHint();
//     if (manager.IsLocalLevel(level)) ...
//     LevelAddresses::LocalDataFile(manager.LocalAssetNumber(level)) else ...
//     LevelAddresses::RemoteDataFile(manager.RemoteFolderNumber(level))
//
// "Marked for saving" is the record's ForceSerialize: its subscribers hear at once and
// the storage bucket writes it at the end of the frame. Other updates change the record
// in memory only and reach the store with the next marked change.

#include "engine/core/CallbackList.h"
#include "engine/core/Result.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/core/Vector2.h"
#include "engine/core/WorkerPool.h"
#include "framework/assets/AssetManagementSystem.h"
#include "framework/variables/IntArrayVariable.h"
#include "framework/variables/IntVariable.h"
#include "game/levels/JourneyProgress.h"
#include "game/levels/LevelDataVariable.h"
#include "game/levels/LevelDownloads.h"
#include "game/levels/LevelPicture.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace vistrel {

// The persistent variables the manager works on, set in the project configuration.
struct LevelVariables {
    IntVariable& currentLevel;
    IntVariable& foundMarkers;
    LevelDataVariable& currentLevelData;
    IntArrayVariable& levelOrder;
    IntVariable& batchOffset;
    // batchCount slots.
    std::vector<LevelDataVariable*> levelBatch;
};

class LevelManager {
public:
    explicit LevelManager(LevelVariables variables);
    LevelManager(const LevelManager&) = delete;
    LevelManager& operator=(const LevelManager&) = delete;

    // ---- Catalogue ------------------------------------------------------------------
    // Set in the project configuration.
    int localLevelCount = 20;
    // Distinct level folders on the level store; the remote sequence repeats after them.
    int remoteLevelCount = 14900;
    int batchCount = 10;
    // How many background fills of one run ask for a store folder that keeps failing;
    // after that it is fetched only when its level is the one to play.
    static constexpr int FillTries = 3;
    // The last level number there is: a larger stored number is played as this one, and
    // a window reaching past it leaves its last slots empty. Far below the largest int,
    // so a level number plus a slot never overflows.
    static constexpr int MaxLevel = 2'000'000'000;
    // The level number the player is on (1-based), and the record being played.
    IntVariable& currentLevel;
    LevelDataVariable& currentLevelData;
    // Differences found in the current attempt.
    IntVariable& foundMarkers;
    // Play order of the local levels: entry L - 1 is the asset shown as level L.
    IntArrayVariable& levelOrder;
    // The window of upcoming remote levels: slot s holds level batchOffset + s.
    std::vector<LevelDataVariable*> levelBatch;
    IntVariable& batchOffset;
    // Receives a step for each level won on first try; none: the step goes nowhere.
    JourneyProgress* journeyManager = nullptr;
    // Draws uniformly from 0 ... count - 1; none: the manager's own generator.
    std::function<int(int count)> randomIndex;

    bool IsLocalLevel(int level) const { return level <= localLevelCount; }
    // The local asset a local level shows: its levelOrder entry, or itself past the list.
    int LocalAssetNumber(int level) const;
    // The level store folder of a remote level: ((level - 1) mod remoteLevelCount) + 1.
    int RemoteFolderNumber(int level) const;
    // Slot s of the window, or null past the configured slots.
    LevelDataVariable* BatchSlot(int slot) const;
    // The slot that describes level `level` as the window stands, or null outside it.
    LevelDataVariable* SlotOfLevel(int level) const;
    // The window holds level `level` and its first slot is complete: no download needed.
    bool WindowUsableFor(int level) const;

    // ---- Queries (the current record; no record reads as zero and false) ------------
    int CurrentLevelID() const { return currentLevel.Value(); }
    int DifferenceCount() const;
    Vector2 CanvasSize() const;
    Vector2 DifferencePosition(int id) const;
    bool IsDifferenceFound(int id) const;
    // foundMarkers, never more than DifferenceCount().
    int CurrentFoundDifferenceCount() const;
    int TotalFoundDifferencesCount() const;
    int UsedHintsCount() const;
    int ReviveCount() const;
    int TotalSecondCount() const;
    bool HasNotUsedFreeHint() const;
    bool LevelWonOnFirstTry() const;
    // A difference not found yet, each with the same chance; 0 when all are found.
    int GetRandomUnfoundHint();

    // ---- Updates --------------------------------------------------------------------
    // Counts the difference found (in the attempt and over all attempts), flags it and
    // marks the record for saving, then checks the half-way milestone.
    void MarkDifference(int id);
    // Fires "half_clues_found" once per level, when half the differences have been
    // found over all attempts.
    void TrackHalfCluesFound();
    // Each returns the count before the increment; the record is not marked for saving.
    int IncrementUsedHints();
    int IncrementReviveHints();
    // Returns the new total; not marked for saving.
    int IncreaseSecondCount(int seconds);
    // Marked for saving.
    void LevelLost();
    void CancelLoss();
    void UsedFreeHint();
    // A journey step, unless the level was lost (and not revived) on the way.
    void IncrementProgress();
    // A new attempt: nothing found yet. Marked for saving.
    void ResetDifferences();
    // Another level: every per-level counter and flag cleared except SecondsSpent.
    void ResetCurrentLevel();

    void SeedRandom(uint64_t seed) { _random.seed(seed); }

    // ---- Loading and downloading (LevelManager_Loading.cpp) ---------------------------
    // Set in the project configuration. Loading needs the scheduler; local levels need
    // the asset management system, remote ones the level store.
    Scheduler* scheduler = nullptr;
    AssetManagementSystem* ams = nullptr;
    LevelDownloads* levelStore = nullptr;
    // Decodes the pictures checked before a level is stored or played; none: Png::Decode.
    // Called on the workers when there are any.
    PictureDecoder pictureDecoder;
    // Where a stored level's pictures are decoded while it loads; none: in the frame.
    WorkerPool* workers = nullptr;
    // The current local level's pictures, read by DownloadData.
    std::shared_ptr<const LevelPicture> levelImage;
    std::vector<std::shared_ptr<const LevelPicture>> differenceImages;
    // Loading progress from 0 to 1, for the loading screen.
    CallbackList<float> onLevelLoadingProgress;
    [[nodiscard]] Subscription SubscribeToLevelLoadingProgress(std::function<void(float)> handler);
    // While the level to play is downloading: true once the network has gone quiet for a
    // few seconds, false when data flows again or the download ends.
    CallbackList<bool> onWaitingForNetwork;
    [[nodiscard]] Subscription SubscribeToWaitingForNetwork(std::function<void(bool)> handler);
    // Why the last download of the level to play failed (the batch's deadline, a file's
    // HTTP status, a connection failure); empty when it did not.
    const std::string& DownloadProblem() const { return _downloadProblem; }

    // Makes the current level ready: moves the window along, downloads the level when the
    // window does not hold it (or holds it in a record that no longer passes the checks:
    // that record is dropped first), starts filling the window's gaps in the background
    // and loads the record (and, for a local level, its pictures). False when the
    // level's download failed; throws LevelLoadError when the level's content is missing
    // or unusable. Nothing stored is lost either way.
    Task<bool> ResetLevelData();
    // The window for levels currentLevel ... + batchCount - 1, the level to play first:
    // its files alone, within the store's batch deadline, with the fill stopped meanwhile
    // so the network is the level's. True once it is stored in slot 0; the other slots
    // then fill behind it (DownloadFutureLevels). A window that stood elsewhere is
    // emptied; one already at the level keeps the records it holds. Refuses a level whose
    // files are unusable with LevelLoadError. Files that came whole from a try that
    // failed are kept in memory, so the next try asks only for the rest.
    Task<bool> DownloadLevelBatch();
    // Fetches the remote levels of the window whose slots are not complete, one level at
    // a time in the order they will be played, each within a deadline of its own. A level
    // that fails (a file that does not come, or that is unusable) leaves its slot empty
    // and the fill goes on with the next; the next pass (every level load starts one)
    // asks for it again, up to FillTries times a run. What arrives is stored into the
    // slot that describes its level when it arrives, if that slot still lacks it; never
    // into a slot that meanwhile describes another level. One fill runs at a time: a load
    // during it starts a new pass, which takes up the window as it then stands.
    Task<void> DownloadFutureLevels();
    // A local level's pictures into levelImage and differenceImages, all asked for at
    // once and handed over together once every one has arrived.
    Task<void> DownloadData(int levelID);
    Task<std::string> GetTextAsset(int levelID);
    // The picture of a local level's atlas; null when the asset is not a picture. The
    // asset system's hold on it ends here: the picture owns its pixels from then on.
    Task<std::shared_ptr<const LevelPicture>> GetRemoteSprite(int level, std::string sprite);
    // Level store files in parallel (LevelDownloads::DownloadMultipleFiles), progress
    // reported to onLevelLoadingProgress.
    Task<std::optional<LevelDownloads::Files>> DownloadMultipleFiles(
        std::vector<std::string> paths, float progressOffset, float progressTotal);
    // If every difference of the current level is found, loads it again.
    Task<void> GetNewLevelIfWon();

    // The pictures of the current level: the loaded ones of a local level, otherwise the
    // record's: those decoded while it loaded, or (the record changed since) decoded anew.
    // An error when there is none to show.
    Result<std::shared_ptr<const LevelPicture>> LevelImage() const;
    Result<std::shared_ptr<const LevelPicture>> GetLevelDifference(int i) const;
    // The same for the level just won, once the win has advanced currentLevel.
    Result<std::shared_ptr<const LevelPicture>> WinLevelImage() const;
    Result<std::shared_ptr<const LevelPicture>> GetWinLevelDifference(int i) const;

    // The count last read from the store's index.json, kept across runs (0: none yet);
    // set in the project configuration. None: only this run's reading counts.
    IntVariable* lastRemoteLevelCount = nullptr;
    // Reads the store's level count and, when it is usable, takes it as remoteLevelCount
    // and keeps it in lastRemoteLevelCount. Until the store answers, the count last read
    // is used. With none known, the configured one only bounds the folders tried: a data
    // file the store does not have (404) shows where its levels end, and the sequence
    // wraps before it; with a count known, the same holds once the last folder it names
    // is missing too (a count that overstates), while a folder missing below a last one
    // that is there is a gap, tried again later. Started at launch; a download after a
    // failed reading reads again first; downloads wait for it.
    void StartReadingRemoteLevelCount();
    Task<void> UpdateRemoteLevelCount();
    // A background fill is still fetching.
    bool FillingWindow() const;
    // This run or an earlier one read the store's count from its index.json.
    bool RemoteLevelCountKnown() const;

private:
    LevelData* Record();
    const LevelData* Record() const;
    void MarkForSaving() { currentLevelData.ForceSerialize(); }

    // One level fetched from the store: its record with its pictures, or why not.
    struct FetchedLevel {
        int level = 0;
        // The store folder it was fetched from.
        int folder = 0;
        // Every file came (when they did and the record is none, they are unusable).
        bool arrived = false;
        // The level, whole and checked.
        std::optional<LevelData> record;
        // Why a file did not come, or why the files were refused.
        std::string problem;
    };
    // A level's data file, then its pictures, checked; progress reported for the level
    // to play (data 0 to 0.1, pictures to 0.5), none for the fill.
    Task<FetchedLevel> FetchLevel(int level, bool reported, double deadline);
    // The level's data file, checked, numbered anew when the store's end is learnt from it.
    Task<FetchedLevel> FetchLevelData(
        int level, float progressOffset, float progressTotal, double deadline);
    // A downloaded level's pictures held to its data (CheckLevelPictures), with all it
    // reads owned, so the check runs on the workers when there are any.
    struct PictureCheck {
        LevelData record;
        std::vector<std::vector<uint8_t>> files;
        std::vector<std::string> names;
        Result<void> usable;
    };
    Task<PictureCheck> CheckPictures(PictureCheck check);
    // The pictures of a level whose data was usable, checked and put into its record;
    // `arrived` false when a file did not come.
    Task<void> FetchLevelPictures(
        FetchedLevel& level, float progressOffset, float progressTotal, double deadline);
    // Store files, with the loading progress and the network's quiet reported; files
    // kept from an earlier try are not asked for.
    Task<DownloadedFiles> FetchFiles(const std::vector<std::string>& paths, float progressOffset,
        float progressTotal, double deadline);
    // A data file the store does not have marks where its levels end: remoteLevelCount :=
    // that folder - 1. With a count known, only when the store lacks the last folder it
    // counted as well. True when the count went down.
    Task<bool> LearnStoreEnd(int missingFolder);
    // Files that came whole and passed their checks, kept for the next try by address.
    const std::vector<uint8_t>* KeptFile(const std::string& path) const;
    void KeepFile(const std::string& path, std::vector<uint8_t> bytes);
    // A level's files, once its record is stored or refused.
    void ForgetFilesOf(const FetchedLevel& level);
    // False when the deadline passed first.
    Task<bool> WaitForRemoteLevelCount(std::optional<double> deadline = std::nullopt);
    // remoteLevelCount := the count last read in an earlier run, if it is one.
    void UseLastRemoteLevelCount();
    Task<void> RunFill();
    // Starts a fill, or makes the one under way begin a new pass.
    void StartFill();
    // The first level of the window, in play order, that a fill still has to fetch: its
    // slot lacks it, no try at it ended in this pass (`triedInPass`: level -> the pass its
    // last try ended in), and its folder has tries left.
    std::optional<int> NextLevelToFill(const std::map<int, int>& triedInPass) const;
    void ShiftWindow(int by);
    void DropRecordsOfOtherLevels();
    // Empties slot 0 when it holds the level to play in a record that fails the checks
    // of its data or pictures, so that the level is downloaded again; otherwise keeps
    // the pictures the check decoded, ready for the board.
    Task<void> DropUnusableRecordToPlay(int level);
    // A stored picture's text told apart from another by its size and hash.
    struct TextPrint {
        size_t size = 0;
        size_t hash = 0;
        friend bool operator==(const TextPrint&, const TextPrint&) = default;
    };
    static TextPrint PrintOf(std::string_view text);
    // A stored record's pictures decoded for the board: the base, then each patch.
    struct ReadyPictures {
        std::vector<TextPrint> prints;
        std::vector<std::shared_ptr<const LevelPicture>> pictures;
    };
    Task<Result<ReadyPictures>> DecodeStoredPictures(std::vector<StoredPicture> planned);
    // The local level's pictures, the base first; progress reported as each arrives.
    Task<std::vector<std::shared_ptr<const LevelPicture>>> LoadLocalPictures(
        int levelID, int count);
    void HandOverLocalPictures(
        int levelID, std::vector<std::shared_ptr<const LevelPicture>> pictures);
    // A local level's record from its data file, a frame after the file was read.
    // `keep` writes back what the level keeps over a reload; none when it keeps nothing.
    Task<void> LoadLocalRecord(
        std::string text, int level, int content, std::function<void(LevelData&)> keep);
    // A level number computed in 64 bits, brought back within int and MaxLevel.
    static int ClampedLevel(int64_t level);
    void ReportProgress(float progress) { onLevelLoadingProgress.Invoke(progress); }
    Scheduler& RequireScheduler() const;
    std::string LevelName(int level) const;
    // The base picture, or the patch of a difference.
    Result<std::shared_ptr<const LevelPicture>> Picture(
        bool local, std::optional<int> difference) const;

    std::mt19937_64 _random{std::random_device{}()};
    // The current stored record's pictures, decoded while it loaded.
    ReadyPictures _ready;
    // Background fills that failed, by store folder, this run.
    std::map<int, int> _fillFailures;
    // Counts the passes of the fill: one starts with every level load.
    int _fillPass = 0;
    // Kept files by address; their size in all stays under a budget.
    std::map<std::string, std::vector<uint8_t>> _keptFiles;
    size_t _keptBytes = 0;
    std::string _downloadProblem;
    ScheduleHandle _fill;
    ScheduleHandle _remoteLevelCountReading;
    // The last reading of the store's count failed: the next download asks again.
    bool _remoteLevelCountUnread = false;
    // This run has read the store's count.
    bool _remoteLevelCountRead = false;
    // This run found where the store's levels end, below the count it had.
    bool _storeEndLearnt = false;
};

} // namespace vistrel
