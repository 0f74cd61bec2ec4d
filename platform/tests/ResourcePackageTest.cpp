// The package life cycle against the stand-in content servers, in each play mode.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/assets/BundleWriter.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/SpriteAtlas.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/packages/Sha256.h"
#include "platform/tests/PackageFixture.h"

namespace fs = std::filesystem;

namespace engine::testing {
namespace {

using Fault = devserver::ContentServer::Fault;

// Walks one package from an empty cache to a fully released one. The later counts rest on the
// earlier steps: LoadedBundleCount can be 1 at the end because only the "base" bundle was
// downloaded.
TEST_F(PackageTest, HostLifeCycleDownloadsByTagWithARetryAndLoads) {
    auto* p = HostPackage();
    EXPECT_EQ(p->GetPackageVersion(), "");  // nothing local yet
    EXPECT_EQ(UpdateManifest(p), "1.0.0");
    EXPECT_EQ(p->GetPackageVersion(), "1.0.0");

    // The first fetch of the "base" bundle fails; its retry goes to the fallback and succeeds.
    const std::string baseBundle = BundleOf("Assets/A/data.json");
    // The fault covers one request. The main server takes that one and the fallback takes the
    // retry, which is why both request counts below come out as exactly 1.
    main_->SetFileFault(baseBundle, Fault::Fail, 1);
    auto d = p->CreateResourceDownloader({"base"}, 2, 1, 10);
    ASSERT_EQ(d->TotalDownloadCount(), 1);
    EXPECT_EQ(d->TotalDownloadBytes(), static_cast<int64_t>(fs::file_size(served_ / baseBundle)));
    std::vector<std::string> errors;
    int progressCalls = 0;
    // Starting at -1 keeps the later comparison with the total honest: if no progress call came,
    // the value could not match a byte count.
    int64_t lastBytes = -1;
    bool over = false, overSuccess = false;
    d->OnDownloadErrorCallback = [&](const std::string& f, const std::string&) { errors.push_back(f); };
    d->OnDownloadProgressCallback = [&](int32_t, int32_t, int64_t, int64_t current) {
        ++progressCalls;
        lastBytes = current;
    };
    d->OnDownloadOverCallback = [&](bool ok) {
        over = true;
        overSuccess = ok;
    };
    // Creating a downloader starts nothing, so the callbacks can be attached first without missing
    // an event.
    EXPECT_EQ(d->Status(), EOperationStatus::None);
    d->BeginDownload();
    ASSERT_TRUE(Run(*d));
    EXPECT_EQ(d->Status(), EOperationStatus::Succeed) << d->Error();
    // A failed attempt that a retry makes good is not reported. The error callback is for a file
    // that is given up, as the test with stalls on both servers shows.
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(over && overSuccess);
    EXPECT_GT(progressCalls, 0);
    // The last progress figure ends at the file's size, so the failed first attempt adds nothing
    // to it.
    EXPECT_EQ(lastBytes, d->TotalDownloadBytes());
    EXPECT_EQ(main_->CountOf(baseBundle), 1u);
    EXPECT_EQ(fallback_->CountOf(baseBundle), 1u);
    EXPECT_TRUE(fs::exists(CacheFile(baseBundle)));
    // The other tags are still missing.
    EXPECT_EQ(p->CreateResourceDownloader(1, 0, 10)->TotalDownloadCount(), 2);
    // Both queries count what is missing from the cache, not what carries the tag: of three
    // bundles one is now cached, so the untagged query gives 2 and the "base" one gives 0.
    EXPECT_EQ(p->CreateResourceDownloader({"base"}, 1, 0, 10)->TotalDownloadCount(), 0);

    // Loads, sync and async; a typed load of the wrong type fails.
    auto text = p->LoadAssetSync<TextAsset>("Assets/A/data.json");
    ASSERT_EQ(text->Status(), EOperationStatus::Succeed) << text->Error();
    EXPECT_EQ(text->GetAssetObject<TextAsset>()->text(), R"({"flavour": "one"})");
    // The prefab lies in a bundle that is already downloaded, so it is the requested type that
    // makes this load fail, not a missing file.
    EXPECT_EQ(p->LoadAssetSync<TextAsset>("Assets/A/Panel.prefab")->Status(), EOperationStatus::Failed);
    auto prefab = p->LoadAssetAsync("Assets/A/Panel");  // the location without its extension
    // Even with its bundle already loaded by the sync calls above, an async load is not finished
    // when it is returned; it needs frames, which Run supplies.
    EXPECT_FALSE(prefab->IsDone());
    ASSERT_TRUE(Run(*prefab));
    ASSERT_EQ(prefab->Status(), EOperationStatus::Succeed) << prefab->Error();
    GameObject* panel = prefab->InstantiateSync();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->name(), "Panel(Clone)");
    // The handle can be instantiated repeatedly, and each clone gets the same "(Clone)" name, so
    // names do not tell the instances apart.
    auto later = prefab->InstantiateAsync();
    ASSERT_TRUE(Run(*later));
    ASSERT_NE(later->Result(), nullptr);
    EXPECT_EQ(later->Result()->name(), "Panel(Clone)");
    auto atlas = p->LoadSubAssetsSync("Assets/A/icons.spriteatlas");
    ASSERT_EQ(atlas->Status(), EOperationStatus::Succeed) << atlas->Error();
    ASSERT_EQ(atlas->AllAssetObjects().size(), 1u);
    EXPECT_NE(atlas->GetSubAssetObject("dot"), nullptr);
    auto all = p->LoadAllAssetsSync("Assets/A/data.json");
    // The location only picks the bundle: the call returns the five objects of the bundle that
    // holds data.json, not the one text.
    EXPECT_EQ(all->AllAssetObjects().size(), 5u);
    // A bundle not downloaded yet does not load.
    auto lua = p->LoadAssetSync("Assets/B/main.lua");
    EXPECT_EQ(lua->Status(), EOperationStatus::Failed);
    EXPECT_NE(lua->Error().find("not downloaded"), std::string::npos) << lua->Error();

    // Held bundles stay until every handle is released.
    EXPECT_EQ(p->LoadedBundleCount(), 1u);
    // Four handles (text, prefab, atlas, all) share one loaded bundle. Letting go of one leaves
    // three holders, so the unload that follows must change nothing.
    text->Release();
    p->UnloadUnusedAssets();
    EXPECT_EQ(p->LoadedBundleCount(), 1u);
    EXPECT_NE(prefab->AssetObject(), nullptr);
    prefab->Release();
    atlas->Release();
    all->Release();
    // A released handle answers null at once, before UnloadUnusedAssets has run.
    EXPECT_EQ(prefab->AssetObject(), nullptr);
    // With the last holder gone the bundle can be unloaded. The lua handle needs no release for
    // this, since its failed load brought no bundle in.
    p->UnloadUnusedAssets();
    EXPECT_EQ(p->LoadedBundleCount(), 0u);
}

TEST_F(PackageTest, RawFilesAndScenes) {
    auto* p = HostPackage();
    UpdateManifest(p);
    ASSERT_TRUE(DownloadAll(p));
    auto raw = p->LoadRawFileSync("Assets/Raw/notice.txt");
    ASSERT_EQ(raw->Status(), EOperationStatus::Succeed) << raw->Error();
    EXPECT_EQ(raw->GetRawFileText(), "raw notice\n");
    EXPECT_TRUE(fs::exists(raw->GetRawFilePath()));
    // data.json is an asset inside a bundle, not a raw file, so the raw load refuses it rather
    // than handing out the bundle's bytes.
    EXPECT_EQ(p->LoadRawFileSync("Assets/A/data.json")->Status(), EOperationStatus::Failed);

    auto scene = p->LoadSceneAsync("Assets/A/Lobby.scene", LoadSceneMode::Single, true);
    // The suspended load stops at a progress of 0.9. The wait also accepts a finished operation,
    // so that a load that fails or is not held back ends the wait here and is caught by the next
    // check.
    ASSERT_TRUE(RunUntil([&] { return scene->Progress() >= 0.9f || scene->IsDone(); }));
    EXPECT_FALSE(scene->IsDone());  // held back until UnSuspend
    scene->UnSuspend();
    ASSERT_TRUE(Run(*scene));
    ASSERT_EQ(scene->Status(), EOperationStatus::Succeed) << scene->Error();
    ASSERT_NE(scene->SceneObject(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Lobby");
    // The path form finds Seat as a child of LobbyRoot, which shows that the hierarchy was built
    // and not just the scene's root.
    EXPECT_NE(GameObject::Find("LobbyRoot/Seat"), nullptr);
}

TEST_F(PackageTest, SecondStartAsksForTheVersionOnlyAndReusesTheCache) {
    {
        // The scope ends before the reset, so this package pointer cannot be used by mistake after
        // its system has been torn down.
        auto* p = HostPackage();
        UpdateManifest(p);
        ASSERT_TRUE(DownloadAll(p));
    }
    Engine::Reset();  // a new start of the client with the same data folder
    // Has to come before a package is created: after a reset CreatePackage throws until the system
    // is initialised, as SystemRefusesMisuse checks.
    PackageSystem::Initialize();
    // Forgets the first start's requests, so that the list read below holds those of the second
    // start alone.
    main_->ClearRequests();
    auto* p = HostPackage();
    EXPECT_EQ(p->GetPackageVersion(), "1.0.0");  // the saved version and its kept manifest
    UpdateManifest(p);
    EXPECT_EQ(p->CreateResourceDownloader(4, 0, 10)->TotalDownloadCount(), 0);
    auto reqs = main_->Requests();
    // The server still names version 1.0.0, which is kept on disk, so the update needs the version
    // file and no second fetch of the manifest or its hash.
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].path, "/" + PackageManifest::VersionFileName(kName));
    EXPECT_EQ(p->LoadAssetSync("Assets/B/main.lua")->Status(), EOperationStatus::Succeed);
}

TEST_F(PackageTest, FallbackServerServesWhenTheMainOneFails) {
    // The count is far above the number of requests made here, so the main server answers nothing
    // well for the whole test.
    main_->FailNext(1000, Fault::Fail);
    auto* p = HostPackage();
    EXPECT_EQ(UpdateManifest(p), "1.0.0");
    ASSERT_TRUE(DownloadAll(p, 1));
    EXPECT_EQ(p->CreateResourceDownloader(4, 0, 10)->TotalDownloadCount(), 0);
    // The version file, the manifest and three bundles already make five requests, so a result
    // above four means the fallback carried the whole update and not just a part of it.
    EXPECT_GT(fallback_->Requests().size(), 4u);
}

TEST_F(PackageTest, VersionRequestFailsWhenBothServersFail) {
    // The two servers fail in different ways on purpose: NotFound shows up as 404 and Fail as 500,
    // so the error text must keep the reason of each server and not just the last one.
    main_->FailNext(10, Fault::NotFound);
    fallback_->FailNext(10, Fault::Fail);
    auto* p = HostPackage();
    auto v = p->RequestPackageVersionAsync(false, 10);
    ASSERT_TRUE(Run(*v));
    EXPECT_EQ(v->Status(), EOperationStatus::Failed);
    EXPECT_NE(v->Error().find("404"), std::string::npos) << v->Error();
    EXPECT_NE(v->Error().find("500"), std::string::npos) << v->Error();
}

TEST_F(PackageTest, StalledTransferTimesOutAndTheRetryGoesToTheFallback) {
    auto* p = HostPackage();
    UpdateManifest(p);
    const std::string file = BundleOf("Assets/B/main.lua");
    // Without a count the stall stays in force, so a retry sent to the main server again would
    // hang as well; success needs the other server.
    main_->SetFileFault(file, Fault::Stall);
    auto d = p->CreateResourceDownloader({"lua"}, 1, 1, 1);  // a time-out of 1 s
    d->BeginDownload();
    ASSERT_TRUE(Run(*d));
    EXPECT_EQ(d->Status(), EOperationStatus::Succeed) << d->Error();
    EXPECT_EQ(main_->Stalled(), 1);  // still held: the client gave up on it
    EXPECT_EQ(fallback_->CountOf(file), 1u);
    main_->ReleaseStalled();
}

// Both servers take the request and never answer: each attempt ends by its own time-out, and
// the last one ends the downloader as a failed download of that file.
TEST_F(PackageTest, TransferStalledOnEveryAttemptEndsAsAFailedDownloadOfTheFile) {
    auto* p = HostPackage();
    UpdateManifest(p);
    const std::string file = BundleOf("Assets/B/main.lua");
    main_->SetFileFault(file, Fault::Stall);
    fallback_->SetFileFault(file, Fault::Stall);
    auto d = p->CreateResourceDownloader({"lua"}, 1, 2, 1);  // 3 attempts of 1 s
    std::vector<std::pair<std::string, std::string>> errors;
    int overCalls = 0;
    // Starts as true so that the final check passes only if the callback really reported a
    // failure.
    bool overSuccess = true;
    d->OnDownloadErrorCallback = [&](const std::string& f, const std::string& why) { errors.emplace_back(f, why); };
    d->OnDownloadOverCallback = [&](bool ok) {
        ++overCalls;
        overSuccess = ok;
    };
    d->BeginDownload();
    ASSERT_TRUE(Run(*d));
    EXPECT_EQ(d->Status(), EOperationStatus::Failed);
    // Three attempts fail but the file is reported once, when the last attempt has ended.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, file);
    EXPECT_NE(errors[0].second.find("timed out"), std::string::npos) << errors[0].second;
    EXPECT_NE(d->Error().find(file), std::string::npos) << d->Error();
    EXPECT_EQ(overCalls, 1);
    EXPECT_FALSE(overSuccess);
    // Every attempt is still held by its server: the ends came from the client alone.
    EXPECT_EQ(main_->Stalled(), 2);
    // Attempts alternate and begin with the main server: main, fallback, main. That leaves two
    // held requests there and one here.
    EXPECT_EQ(fallback_->Stalled(), 1);
    // A download that fails leaves nothing under the final cache name, so the file still counts as
    // missing.
    EXPECT_FALSE(fs::exists(CacheFile(file)));
    main_->ReleaseStalled();
    fallback_->ReleaseStalled();
}

TEST_F(PackageTest, TransferCutShortIsResumedWithARange) {
    auto* p = HostPackage();
    UpdateManifest(p);
    const std::string file = BundleOf("Assets/A/data.json");
    // Just the first transfer is cut; a later request to the main server is served normally and
    // can complete the file.
    main_->SetFileFault(file, Fault::CutShort, 1);
    fallback_->SetFileFault(file, Fault::Fail);  // the retry must come back to the main server
    // Two retries are needed: the main server cuts the first attempt short, the fallback refuses
    // the second, and the main server finishes the third.
    auto d = p->CreateResourceDownloader({"base"}, 1, 2, 10);
    d->BeginDownload();
    ASSERT_TRUE(Run(*d));
    ASSERT_EQ(d->Status(), EOperationStatus::Succeed) << d->Error();
    std::vector<std::string> ranges;
    for (const auto& r : main_->Requests())
        if (r.path == "/" + file) ranges.push_back(r.range);
    ASSERT_EQ(ranges.size(), 2u);
    // The first request has no range, as there is nothing to continue from yet.
    EXPECT_EQ(ranges[0], "");
    // The cut comes at half the file, rounded down, and the resumed request starts at that byte: a
    // file of 1001 bytes gives "bytes=500-". The failed attempt on the fallback in between must
    // not discard the part already received.
    EXPECT_EQ(ranges[1], "bytes=" + std::to_string(fs::file_size(served_ / file) / 2) + "-");
    // A byte comparison with the served file shows that the two parts were joined with no gap and
    // no overlap.
    EXPECT_EQ(ReadFile(CacheFile(file)), ReadFile(served_ / file));
}

TEST_F(PackageTest, CorruptedDownloadNeverReachesALoadAndIsFetchedAgainLater) {
    auto* p = HostPackage();
    UpdateManifest(p);
    const std::string file = BundleOf("Assets/A/data.json");
    // Both servers send the wrong body on every request, so no retry can rescue the file and the
    // digest check has to be what ends the download.
    main_->SetFileFault(file, Fault::WrongBody);
    fallback_->SetFileFault(file, Fault::WrongBody);
    auto d = p->CreateResourceDownloader({"base"}, 1, 2, 10);
    std::vector<std::string> failed;
    d->OnDownloadErrorCallback = [&](const std::string& f, const std::string&) { failed.push_back(f); };
    d->BeginDownload();
    ASSERT_TRUE(Run(*d));
    EXPECT_EQ(d->Status(), EOperationStatus::Failed);
    EXPECT_NE(d->Error().find("SHA-256"), std::string::npos) << d->Error();
    EXPECT_EQ(failed, std::vector<std::string>{file});
    EXPECT_EQ(main_->CountOf(file) + fallback_->CountOf(file), 3u);  // one try and two retries
    EXPECT_FALSE(fs::exists(CacheFile(file)));
    // Asks for the asset straight after the failure, to show that the damaged bytes are neither
    // loaded nor left behind in a half-usable handle.
    auto h = p->LoadAssetSync("Assets/A/data.json");
    EXPECT_EQ(h->Status(), EOperationStatus::Failed);
    EXPECT_EQ(h->AssetObject(), nullptr);

    // The next downloader fetches it again, once the server serves it right.
    main_->ClearFaults();
    // No retries are allowed here, so the single attempt goes to the main server; the fallback
    // still has its fault and must not be needed.
    auto again = p->CreateResourceDownloader({"base"}, 1, 0, 10);
    EXPECT_EQ(again->TotalDownloadCount(), 1);
    again->BeginDownload();
    ASSERT_TRUE(Run(*again));
    EXPECT_EQ(again->Status(), EOperationStatus::Succeed) << again->Error();
    EXPECT_EQ(p->LoadAssetSync("Assets/A/data.json")->Status(), EOperationStatus::Succeed);
}

TEST_F(PackageTest, CachedFileChangedOnDiskIsDeletedAndCountsAsMissing) {
    {
        auto* p = HostPackage();
        UpdateManifest(p);
        ASSERT_TRUE(DownloadAll(p));
    }
    const std::string file = BundleOf("Assets/A/data.json");
    std::string bytes = ReadFile(CacheFile(file));
    // Flipping one bit in the middle leaves the file's size as it was, so the change can be found
    // only by checking the content.
    bytes[bytes.size() / 2] ^= 1;
    WriteFile(CacheFile(file), bytes);
    Engine::Reset();
    PackageSystem::Initialize();
    auto* p = HostPackage();
    // No manifest update is needed before this load: the version saved by the first start is
    // active again. The failing load is also what deletes the damaged file.
    auto h = p->LoadAssetSync("Assets/A/data.json");
    EXPECT_EQ(h->Status(), EOperationStatus::Failed);
    EXPECT_FALSE(fs::exists(CacheFile(file)));
    // Only the deleted file has to be fetched again; the other two bundles still count as cached.
    EXPECT_EQ(p->CreateResourceDownloader(4, 0, 10)->TotalDownloadCount(), 1);
}

TEST_F(PackageTest, ManifestThatDoesNotMatchItsHashIsRefused) {
    auto* p = HostPackage();
    auto json = served_ / PackageManifest::ManifestFileName(kName, "1.0.0");
    // A trailing space leaves the JSON valid, so parsing would accept this text and only the
    // comparison with the served hash can refuse it.
    WriteFile(json, ReadFile(json) + " ");
    auto m = p->UpdatePackageManifestAsync("1.0.0", true, 10);
    ASSERT_TRUE(Run(*m));
    EXPECT_EQ(m->Status(), EOperationStatus::Failed);
    EXPECT_NE(m->Error().find("hash"), std::string::npos) << m->Error();
    EXPECT_EQ(p->GetPackageVersion(), "");
    // A failed update has no version to save, so the call answers false and the next start will
    // not pick up the refused manifest.
    EXPECT_FALSE(m->SavePackageVersion());
}

// A manifest that matches its hash but lists a file no download could meet is neither made
// active nor kept: the next update, against a corrected server, fetches it again.
TEST_F(PackageTest, ManifestWithAFileOverTheBoundIsNotKeptAndIsFetchedAgain) {
    // The first two sizes do not fit in int64_t, whose largest value is 2^63 - 1, and must be
    // refused under the default bound. The third is one byte over a bound of 100000 and checks the
    // comparison at its edge.
    struct Case {
        const char* what;
        // Kept as text because it is spliced into the JSON unchanged, with no conversion on the
        // way.
        const char* size;
        uint64_t bound;  // 0: the default
    } cases[] = {
        {"2^64 - 1", "18446744073709551615", 0},
        {"2^63", "9223372036854775808", 0},
        {"past a bound the host set", "100001", 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Reset();
        std::error_code ec;
        // Each case starts without saved manifests or cached files, otherwise the 2.0.0 kept by
        // the previous pass would be reused. With the error code passed in, a folder that is not
        // there yet does not throw.
        fs::remove_all(fs::path(Application::persistentDataPath()) / "packages", ec);
        // Puts the server back to 1.0.0, since the previous pass left it serving 2.0.0.
        WriteContent("1.0.0", "one");
        Pack();
        PackageSystem::Initialize();
        auto* p = PackageSystem::CreatePackage(kName);
        auto params = HostParams();
        // The bound has to be in the parameters before initialisation, which is why the package is
        // set up by hand here; 0 leaves the default untouched.
        if (c.bound) params->MaxFileBytes = c.bound;
        auto init = p->InitializeAsync(params);
        ASSERT_TRUE(Run(*init));
        // Makes 1.0.0 active first, so that the refusal of 2.0.0 can be seen to leave a working
        // version in place.
        UpdateManifest(p);

        WriteContent("2.0.0", "two");
        Pack();
        const auto json = served_ / PackageManifest::ManifestFileName(kName, "2.0.0");
        const auto hash = served_ / PackageManifest::HashFileName(kName, "2.0.0");
        const std::string good = ReadFile(json), goodHash = ReadFile(hash);
        auto m = PackageManifest::Parse(good, nullptr);
        ASSERT_TRUE(m);
        // The text is written out again by Write so that the spacing of the "size" field is known;
        // the search below depends on that exact form.
        auto bad = m->Write();
        const std::string sizeField = "\"size\": " + std::to_string(m->bundles[0].size);
        const auto at = bad.find(sizeField);
        ASSERT_NE(at, std::string::npos);
        // Changes the first matching size field and nothing else: with a size of 512, "size": 512
        // would become "size": 100001 in the last case.
        bad.replace(at, sizeField.size(), std::string("\"size\": ") + c.size);
        WriteFile(json, bad);
        // The hash is made from the altered text, so the hash check passes and the refusal can
        // come only from the size bound.
        WriteFile(hash, Sha256::OfText(bad));

        // The counts of 1 and 2 below cover the two updates to 2.0.0, so requests made earlier
        // must not be in the record.
        main_->ClearRequests();
        auto update = p->UpdatePackageManifestAsync("2.0.0", true, 10);
        ASSERT_TRUE(Run(*update));
        EXPECT_EQ(update->Status(), EOperationStatus::Failed);
        EXPECT_NE(update->Error().find("over the bound"), std::string::npos) << update->Error();
        EXPECT_FALSE(update->SavePackageVersion());
        EXPECT_EQ(p->GetPackageVersion(), "1.0.0");  // the earlier one stays active
        const auto kept = fs::path(Application::persistentDataPath()) / "packages" / kName / "manifests";
        EXPECT_FALSE(fs::exists(kept / PackageManifest::ManifestFileName(kName, "2.0.0")));
        EXPECT_EQ(main_->CountOf(PackageManifest::ManifestFileName(kName, "2.0.0")), 1u);

        WriteFile(json, good);
        WriteFile(hash, goodHash);
        update = p->UpdatePackageManifestAsync("2.0.0", true, 10);
        ASSERT_TRUE(Run(*update));
        EXPECT_EQ(update->Status(), EOperationStatus::Succeed) << update->Error();
        // The second request is the proof that the refused manifest was not kept: a kept copy
        // would have been used instead and the count would have stayed at 1.
        EXPECT_EQ(main_->CountOf(PackageManifest::ManifestFileName(kName, "2.0.0")), 2u);
        EXPECT_EQ(p->GetPackageVersion(), "2.0.0");
        EXPECT_TRUE(DownloadAll(p));
    }
}

TEST_F(PackageTest, NewVersionThenClearingUnusedFiles) {
    auto* p = HostPackage();
    UpdateManifest(p);
    ASSERT_TRUE(DownloadAll(p));
    // BundleOf must be asked before the repack, because changed content gives the bundle a new
    // name and the old one could not be looked up afterwards.
    const std::string oldA = BundleOf("Assets/A/data.json");
    const std::string keptB = BundleOf("Assets/B/main.lua");
    // This handle keeps the old bundle loaded across the version change, which is what protects
    // its file in the first clearing.
    auto held = p->LoadAssetSync("Assets/A/data.json");

    WriteContent("2.0.0", "two");
    Pack();
    const std::string newA = BundleOf("Assets/A/data.json");
    ASSERT_NE(newA, oldA);
    EXPECT_EQ(UpdateManifest(p), "2.0.0");
    auto d = p->CreateResourceDownloader(4, 0, 10);
    // Only the bundle with data.json changed between the versions; the other two keep their names
    // and are taken from the cache.
    EXPECT_EQ(d->TotalDownloadCount(), 1);
    d->BeginDownload();
    ASSERT_TRUE(Run(*d));

    // A loaded bundle is kept while held; the rest of the old version goes.
    auto clear = p->ClearUnusedCacheFilesAsync();
    ASSERT_TRUE(Run(*clear));
    EXPECT_EQ(clear->Status(), EOperationStatus::Succeed);
    EXPECT_TRUE(fs::exists(CacheFile(oldA)));
    held->Release();
    p->UnloadUnusedAssets();
    // Clearing is run a second time because the first pass skipped the file while it was loaded.
    // Release and UnloadUnusedAssets have to come first, or it would be skipped again.
    clear = p->ClearUnusedCacheFilesAsync();
    ASSERT_TRUE(Run(*clear));
    EXPECT_FALSE(fs::exists(CacheFile(oldA)));
    EXPECT_TRUE(fs::exists(CacheFile(newA)));
    EXPECT_TRUE(fs::exists(CacheFile(keptB)));
    auto manifests = fs::path(Application::persistentDataPath()) / "packages" / kName / "manifests";
    // Clearing covers the kept manifests as well: that of the replaced version goes and the active
    // one stays, so a later start can still read it.
    EXPECT_FALSE(fs::exists(manifests / PackageManifest::ManifestFileName(kName, "1.0.0")));
    EXPECT_TRUE(fs::exists(manifests / PackageManifest::ManifestFileName(kName, "2.0.0")));
    auto h = p->LoadAssetSync<TextAsset>("Assets/A/data.json");
    ASSERT_EQ(h->Status(), EOperationStatus::Succeed) << h->Error();
    // The location is the same as before the update, but it now leads to the new bundle and its
    // text.
    EXPECT_EQ(h->GetAssetObject<TextAsset>()->text(), R"({"flavour": "two"})");
}

TEST_F(PackageTest, DestroyEndsOperationsAndHandlesAndTheNameCanBeUsedAgain) {
    auto* p = HostPackage();
    UpdateManifest(p);
    const std::string file = BundleOf("Assets/B/main.lua");
    ASSERT_TRUE(DownloadAll(p));
    auto h = p->LoadAssetSync("Assets/A/data.json");
    ASSERT_NE(h->AssetObject(), nullptr);

    // With everything else cached, removing this file leaves exactly one bundle to download, and
    // that one will stall.
    fs::remove(CacheFile(file));
    main_->SetFileFault(file, Fault::Stall);
    // The 30 s time-out is long enough not to matter: the failure seen below has to come from
    // destroying the package.
    auto d = p->CreateResourceDownloader(1, 0, 30);
    bool over = false;
    // Becomes true only when the callback reports a failure; an end reported as success would
    // leave it false.
    d->OnDownloadOverCallback = [&](bool ok) { over = !ok; };
    d->BeginDownload();
    // Waits until the server holds the request, so that the package is destroyed with a transfer
    // under way and not before it began.
    ASSERT_TRUE(RunUntil([&] { return main_->Stalled() == 1; }));
    EXPECT_TRUE(PackageSystem::DestroyPackage(kName));
    // No frame is run in between, so the downloader must have been ended within DestroyPackage
    // itself. The package pointer p is not used again from here on.
    EXPECT_TRUE(d->IsDone());
    EXPECT_EQ(d->Status(), EOperationStatus::Failed);
    EXPECT_TRUE(over);
    // Handles held by the caller outlive the package as objects but lose their asset.
    EXPECT_EQ(h->AssetObject(), nullptr);
    EXPECT_FALSE(PackageSystem::ContainsPackage(kName));
    // Destroying a name that is gone answers false and does not throw.
    EXPECT_FALSE(PackageSystem::DestroyPackage(kName));
    main_->ReleaseStalled();
    main_->ClearFaults();

    auto* again = HostPackage();
    // Destroying a package leaves its files on disk, so the new package of the same name finds the
    // saved version and loads without a download.
    EXPECT_EQ(again->GetPackageVersion(), "1.0.0");
    EXPECT_EQ(again->LoadAssetSync("Assets/A/data.json")->Status(), EOperationStatus::Succeed);
}

TEST_F(PackageTest, FailedInitialisationMayBeTriedAgain) {
    auto* p = PackageSystem::CreatePackage(kName);
    EXPECT_EQ(p->InitializeStatus(), EOperationStatus::None);
    auto bad = p->InitializeAsync(std::make_shared<HostPlayModeParameters>());  // no remote services
    ASSERT_TRUE(Run(*bad));
    EXPECT_EQ(bad->Status(), EOperationStatus::Failed);
    EXPECT_EQ(p->InitializeStatus(), EOperationStatus::Failed);
    auto good = p->InitializeAsync(HostParams());
    // After a failure a new operation is handed out; returning the failed one would make a second
    // try impossible.
    EXPECT_NE(good, bad);
    ASSERT_TRUE(Run(*good));
    EXPECT_EQ(p->InitializeStatus(), EOperationStatus::Succeed);
    // Once initialised, asking again answers the finished initialisation.
    EXPECT_EQ(p->InitializeAsync(HostParams()), good);
}

TEST_F(PackageTest, SystemRefusesMisuse) {
    // The fixture has already started the system, so it must be reset before the call without
    // initialisation can be tried.
    Engine::Reset();
    EXPECT_THROW(PackageSystem::CreatePackage(kName), std::logic_error);
    PackageSystem::Initialize();
    PackageSystem::Initialize();  // idempotent
    PackageSystem::CreatePackage(kName);
    EXPECT_THROW(PackageSystem::CreatePackage(kName), std::logic_error);
    // The package name becomes a folder name under "packages", so one that could lead out of that
    // folder is refused.
    EXPECT_THROW(PackageSystem::CreatePackage("../x"), std::invalid_argument);
    EXPECT_THROW(PackageSystem::GetPackage("Nope"), std::out_of_range);
    // The two lookups differ on an unknown name: GetPackage throws, while TryGetPackage answers
    // null and leaves the decision to the caller.
    EXPECT_EQ(PackageSystem::TryGetPackage("Nope"), nullptr);
    EXPECT_EQ(PackageSystem::GetPackage(kName)->PackageName(), kName);
}

TEST_F(PackageTest, ServerVersionThatLooksLikeAPathIsRefused) {
    auto* p = HostPackage();
    // The version becomes part of manifest file names. The samples cover climbing to a parent
    // folder, a plain separator, an absolute path and a backslash.
    for (const char* bad : {"../../etc", "a/b", "/abs", "..\\x"}) {
        WriteFile(served_ / PackageManifest::VersionFileName(kName), bad);
        auto v = p->RequestPackageVersionAsync(false, 10);
        ASSERT_TRUE(Run(*v));
        EXPECT_EQ(v->Status(), EOperationStatus::Failed) << bad;
        // The same text is handed straight to the update, because callers may pass a version that
        // did not come from the request above; the check must hold there too.
        auto m = p->UpdatePackageManifestAsync(bad, true, 10);
        ASSERT_TRUE(Run(*m));
        EXPECT_EQ(m->Status(), EOperationStatus::Failed) << bad;
    }
}

TEST_F(PackageTest, EditorSimulationLoadsFromTheBuiltFolder) {
    auto* p = PackageSystem::CreatePackage(kName);
    auto params = std::make_shared<EditorSimulateModeParameters>();
    // The bundles are read from the folder in which this manifest lies, so pointing at the served
    // folder stands in for a build output.
    params->SimulateManifestFilePath = (served_ / PackageManifest::ManifestFileName(kName, "1.0.0")).string();
    auto init = p->InitializeAsync(params);
    ASSERT_TRUE(Run(*init));
    ASSERT_EQ(init->Status(), EOperationStatus::Succeed) << init->Error();
    EXPECT_EQ(UpdateManifest(p), "1.0.0");
    EXPECT_EQ(p->CreateResourceDownloader(4, 0, 10)->TotalDownloadCount(), 0);
    EXPECT_EQ(p->LoadAssetSync("Assets/B/main.lua")->Status(), EOperationStatus::Succeed);
    // The update and the load above were answered from the folder: this mode sends nothing to the
    // server.
    EXPECT_TRUE(main_->Requests().empty());
}

TEST_F(PackageTest, OfflineModeLoadsFromTheAppPackage) {
    const fs::path shipped = fs::path(Application::dataPath()) / "assets/yoo" / kName;
    fs::create_directories(shipped);
    // The served folder is copied flat, manifest files and bundles together, because the package
    // expects them side by side in the app's folder.
    for (const auto& e : fs::directory_iterator(served_)) fs::copy_file(e.path(), shipped / e.path().filename());
    auto* p = PackageSystem::CreatePackage(kName);
    auto init = p->InitializeAsync(std::make_shared<OfflinePlayModeParameters>());
    ASSERT_TRUE(Run(*init));
    ASSERT_EQ(init->Status(), EOperationStatus::Succeed) << init->Error();
    // No update is requested in this mode; the shipped version is active as soon as initialisation
    // succeeds.
    EXPECT_EQ(p->GetPackageVersion(), "1.0.0");
    EXPECT_EQ(p->LoadAssetSync("Assets/A/data.json")->Status(), EOperationStatus::Succeed);
    EXPECT_EQ(p->LoadRawFileSync("Assets/Raw/notice.txt")->GetRawFileText(), "raw notice\n");
    EXPECT_TRUE(main_->Requests().empty());

    // A shipped file that was changed is refused.
    const std::string file = BundleOf("Assets/B/main.lua");
    // The lua bundle has not been loaded earlier in this test, so the load below has to open the
    // changed file and check it.
    WriteFile(shipped / file, ReadFile(shipped / file) + "x");
    EXPECT_EQ(p->LoadAssetSync("Assets/B/main.lua")->Status(), EOperationStatus::Failed);
}

TEST_F(PackageTest, HostModeTakesShippedFilesFromTheAppPackage) {
    const fs::path shipped = fs::path(Application::dataPath()) / "assets/yoo" / kName;
    fs::create_directories(shipped);
    for (const auto& e : fs::directory_iterator(served_)) fs::copy_file(e.path(), shipped / e.path().filename());
    auto* p = PackageSystem::CreatePackage(kName);
    auto params = HostParams();
    // This service tells host mode which files the app already carries. It must be set before
    // initialisation, and it is why nothing is left to download below.
    params->BuildinQueryServices = std::make_shared<AppPackageQueryServices>();
    auto init = p->InitializeAsync(params);
    ASSERT_TRUE(Run(*init));
    EXPECT_EQ(p->GetPackageVersion(), "1.0.0");  // the shipped manifest until an update
    EXPECT_EQ(p->CreateResourceDownloader(4, 0, 10)->TotalDownloadCount(), 0);
    EXPECT_EQ(p->LoadAssetSync("Assets/A/data.json")->Status(), EOperationStatus::Succeed);
}

// A host's decryption services, scrambling with one key byte.
class XorServices : public IDecryptionServices {
public:
    // Counts the offset requests, so that the test can tell that a bundle really was opened this
    // way.
    int offsetCalls = 0;
    std::vector<std::string> streamed;
    // Returns the position in the file where the bundle starts. It must agree with how the bundle
    // was packed, or its beginning would not be found.
    uint64_t LoadFromFileOffset(const DecryptFileInfo&) override {
        ++offsetCalls;
        return 32;
    }
    // Neither version in the test uses this way of loading, so a call that ends up here surfaces
    // as an exception.
    std::vector<uint8_t> LoadFromMemory(const DecryptFileInfo&) override { throw std::logic_error("not implemented"); }
    std::unique_ptr<ReadStream> LoadFromStream(const DecryptFileInfo& info) override {
        streamed.push_back(info.BundleName);
        std::string bytes = ReadFile(info.FileLoadPath);
        // XOR with the same byte undoes itself: 'A' (65) is stored as 12, and 12 ^ 77 gives 65
        // again. The same loop would therefore scramble and restore.
        for (auto& c : bytes) c = static_cast<char>(c ^ 77);
        // The whole file is decoded up front and the stream gets its own copy, so the file need
        // not stay open while the bundle is read.
        return std::make_unique<MemoryReadStream>(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
    uint32_t GetManagedReadBufferSize() override { return 1024; }
};

TEST_F(PackageTest, DecryptionServicesOpenOffsetAndScrambledBundles) {
    // Shared between the test and the package, so the counters can be read while the package is
    // still using the services.
    auto services = std::make_shared<XorServices>();
    {
        auto* p = PackageSystem::CreatePackage(kName);
        auto params = HostParams();
        params->DecryptionServices = services;
        ASSERT_TRUE(Run(*p->InitializeAsync(params)));
        UpdateManifest(p);
        ASSERT_TRUE(DownloadAll(p));
        EXPECT_EQ(p->LoadAssetSync("Assets/A/data.json")->Status(), EOperationStatus::Succeed);
        EXPECT_EQ(services->offsetCalls, 1);
    }
    // From this version on the bundle is scrambled and no longer offset, so the same services must
    // answer through the stream call.
    WriteContent("3.0.0", "three", "stream");
    Pack();
    // The package outlived the scope above, as the system owns it; the services given at
    // initialisation stay in use for the new version.
    auto* p = PackageSystem::GetPackage(kName);
    EXPECT_EQ(UpdateManifest(p), "3.0.0");
    ASSERT_TRUE(DownloadAll(p));
    auto h = p->LoadAssetSync<TextAsset>("Assets/A/data.json");
    ASSERT_EQ(h->Status(), EOperationStatus::Succeed) << h->Error();
    EXPECT_EQ(h->GetAssetObject<TextAsset>()->text(), R"({"flavour": "three"})");
    // One name for one opened bundle: the download does not pass through the stream call, it keeps
    // the file scrambled in the cache.
    EXPECT_EQ(services->streamed.size(), 1u);
}

TEST_F(PackageTest, TimeSliceLimitsTheWorkPerFrame) {
    auto* p = PackageSystem::CreatePackage(kName);
    auto params = std::make_shared<EditorSimulateModeParameters>();
    params->SimulateManifestFilePath = (served_ / PackageManifest::ManifestFileName(kName, "1.0.0")).string();
    ASSERT_TRUE(Run(*p->InitializeAsync(params)));
    PackageSystem::SetOperationSystemMaxTimeSlice(0);  // one operation step per frame
    auto a = p->LoadAssetAsync("Assets/A/data.json");
    auto b = p->LoadAssetAsync("Assets/B/main.lua");
    auto c = p->RequestPackageVersionAsync();
    int frames = 0;
    // Ticks by hand instead of through Run, because the number of frames is what is measured. The
    // limit of 100 ends the loop if an operation never finishes.
    while (!(a->IsDone() && b->IsDone() && c->IsDone()) && frames < 100) {
        Engine::Tick(1.0f / 60.0f);
        ++frames;
    }
    // The slice belongs to the whole system and not to this package, so it is put back to
    // unlimited once the frames are counted.
    PackageSystem::SetOperationSystemMaxTimeSlice(std::numeric_limits<int64_t>::max());
    EXPECT_EQ(c->Status(), EOperationStatus::Succeed);
    EXPECT_EQ(a->Status(), EOperationStatus::Succeed);
    // Each asset load takes two steps (start, then finish), so at least five frames pass.
    EXPECT_GE(frames, 5);
}

// A routine waits on the operations.
class Waiter : public MonoBehaviour {
    ENGINE_COMPONENT(Waiter, "PackageTestWaiter")
public:
    std::string version;
    bool done = false;
    // Suspends at each co_await until that operation is done, then goes on with the next. The
    // operations are locals of the routine and so stay alive while it is suspended; the package
    // must outlive it too.
    Routine Go(ResourcePackage* p) {
        auto v = p->RequestPackageVersionAsync(false, 10);
        co_await *v;
        version = v->PackageVersion();
        auto h = p->LoadAssetAsync("Assets/A/data.json");
        co_await *h;
        // Stays false when the load fails, so the waiting test notices the failure because its
        // condition is never met.
        done = h->Status() == EOperationStatus::Succeed;
    }
};

TEST_F(PackageTest, RoutinesAwaitOperations) {
    auto* p = HostPackage();
    UpdateManifest(p);
    ASSERT_TRUE(DownloadAll(p));
    auto* w = GameObject::Create("waiter")->AddComponent<Waiter>();
    w->StartCoroutine(w->Go(p));
    // The test waits on the component's flag and not on an operation, so it passes only if the
    // routine itself was resumed after both waits.
    ASSERT_TRUE(RunUntil([&] { return w->done; }));
    EXPECT_EQ(w->version, "1.0.0");
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// Two bundles, the second needing the first, in an editor-simulation folder.
TEST_F(PackageTest, BundlesLoadWithWhatTheyNeedAndGoWhenNobodyHoldsThem) {
    const fs::path dir = root() / "deps";
    PackageManifest m;
    m.packageName = kName;
    m.packageVersion = "1";
    // The order matters: "shared" is added first and gets index 0, which is the number that "ui"
    // names as its dependency.
    for (const char* n : {"shared", "ui"}) {
        BundleWriter w(std::string(n) + ".bundle");
        // The dependency is recorded twice, by file name inside the bundle and by index in the
        // manifest, and the two must agree.
        if (std::string(n) == "ui") w.AddDependency("shared.bundle");
        ASSERT_TRUE(w.Add(std::string("Assets/") + n + ".txt", AssetType::Text, std::string_view(n)));
        auto bytes = w.Build();
        WriteFile(dir / (std::string(n) + ".bundle"), std::string(bytes.begin(), bytes.end()));
        PackageBundle b;
        b.name = std::string(n) + ".bundle";
        b.size = bytes.size();
        // Size and digest are taken from the same bytes that were written to disk, so the bundle
        // passes the checks made when it is loaded.
        b.sha256 = Sha256::OfBytes(bytes);
        if (std::string(n) == "ui") b.depends = {0};
        m.bundles.push_back(b);
        // The bundle has just been appended, so its index is the size less one: 0 for "shared" and
        // 1 for "ui".
        m.assets.push_back({std::string("Assets/") + n + ".txt", m.bundles.size() - 1, {}});
    }
    WriteFile(dir / "manifest.json", m.Write());
    auto* p = PackageSystem::CreatePackage(kName);
    auto params = std::make_shared<EditorSimulateModeParameters>();
    params->SimulateManifestFilePath = (dir / "manifest.json").string();
    ASSERT_TRUE(Run(*p->InitializeAsync(params)));

    auto ui = p->LoadAssetSync("Assets/ui.txt");
    ASSERT_EQ(ui->Status(), EOperationStatus::Succeed) << ui->Error();
    // One load brings in two bundles, since the one that "ui" needs is opened with it.
    EXPECT_EQ(p->LoadedBundleCount(), 2u);
    auto shared = p->LoadAssetSync("Assets/shared.txt");
    auto ui2 = p->LoadAssetSync("Assets/ui.txt");
    ui->Release();
    // Both handles on "ui" must go before its bundle can be unloaded; either one alone would hold
    // it, and through it the shared bundle.
    ui2->Release();
    p->UnloadUnusedAssets();
    EXPECT_EQ(p->LoadedBundleCount(), 1u);  // the shared one is still held
    EXPECT_NE(shared->AssetObject(), nullptr);
    shared->Release();
    p->UnloadUnusedAssets();
    EXPECT_EQ(p->LoadedBundleCount(), 0u);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// Extends the package fixture with a way to serve a manifest in which one bundle depends on
// another.
class BundleDownloaderTest : public PackageTest {
protected:
    // Makes the served manifest say that the "lua" bundle needs the "base" one.
    void ServeLuaNeedingBase() {
        const std::string version = ReadFile(served_ / PackageManifest::VersionFileName(kName));
        const fs::path manifestPath = served_ / PackageManifest::ManifestFileName(kName, version);
        auto m = PackageManifest::Parse(ReadFile(manifestPath), nullptr);
        // ASSERT macros return from the function they are in, without a value, so a helper that
        // uses them must return void.
        ASSERT_TRUE(m);
        const size_t lua = m->FindAsset("Assets/B/main.lua")->bundle;
        const size_t base = m->FindAsset("Assets/A/data.json")->bundle;
        // Dependencies are positions in the manifest's bundle list, so they are looked up through
        // the assets and not written as fixed numbers.
        m->bundles[lua].depends = {base};
        const std::string text = m->Write();
        WriteFile(manifestPath, text);
        // The hash file has to follow the altered text, otherwise the client would refuse the
        // manifest as not matching its hash.
        WriteFile(served_ / PackageManifest::HashFileName(kName, version), Sha256::OfText(text));
    }
};

TEST_F(BundleDownloaderTest, FetchesTheBundlesOfTheLocationsAndWhatTheyNeed) {
    // Must run before UpdateManifest, because the client works from the manifest it has fetched
    // and would not see a later change.
    ServeLuaNeedingBase();
    auto* p = HostPackage();
    UpdateManifest(p);
    const std::string luaBundle = BundleOf("Assets/B/main.lua");
    const std::string baseBundle = BundleOf("Assets/A/data.json");
    const std::string rawBundle = BundleOf("Assets/Raw/notice.txt");

    // The needed bundle arrives damaged from the main server once: its digest check fails and
    // the retry on the fallback brings it whole.
    main_->SetFileFault(baseBundle, Fault::WrongBody, 1);
    // A short location, and the same bundle asked for twice.
    auto d = p->CreateBundleDownloader({"Assets/B/main", "Assets/B/main.lua"}, 2, 1, 10);
    EXPECT_TRUE(d->UnknownLocations().empty());
    // Two locations name the lua bundle, which is counted once, and the bundle it needs adds one
    // more: 1 + 1 = 2.
    ASSERT_EQ(d->TotalDownloadCount(), 2);
    EXPECT_EQ(d->TotalDownloadBytes(),
              static_cast<int64_t>(fs::file_size(served_ / luaBundle) + fs::file_size(served_ / baseBundle)));
    std::vector<std::string> errors;
    int64_t lastBytes = -1;
    d->OnDownloadErrorCallback = [&](const std::string& f, const std::string&) { errors.push_back(f); };
    d->OnDownloadProgressCallback = [&](int32_t, int32_t, int64_t, int64_t current) { lastBytes = current; };
    d->BeginDownload();
    ASSERT_TRUE(Run(*d));
    EXPECT_EQ(d->Status(), EOperationStatus::Succeed) << d->Error();
    EXPECT_TRUE(errors.empty());
    // The damaged transfer is not counted into the progress, so the last figure still equals the
    // total of the two files.
    EXPECT_EQ(lastBytes, d->TotalDownloadBytes());
    EXPECT_EQ(fallback_->CountOf(baseBundle), 1u);
    EXPECT_TRUE(fs::exists(CacheFile(luaBundle)));
    EXPECT_TRUE(fs::exists(CacheFile(baseBundle)));
    // Unlike the untagged resource downloader, this one leaves alone a bundle that no given
    // location leads to.
    EXPECT_EQ(main_->CountOf(rawBundle) + fallback_->CountOf(rawBundle), 0u);

    // What is cached is not fetched again; the raw file is all that is left.
    EXPECT_EQ(p->CreateBundleDownloader({"Assets/B/main.lua"}, 1, 0, 10)->TotalDownloadCount(), 0);
    EXPECT_EQ(p->CreateResourceDownloader(1, 0, 10)->TotalDownloadCount(), 1);
    auto lua = p->LoadAssetSync<TextAsset>("Assets/B/main.lua");
    ASSERT_EQ(lua->Status(), EOperationStatus::Succeed) << lua->Error();
    EXPECT_EQ(lua->GetAssetObject<TextAsset>()->text(), "return 42\n");
}

TEST_F(BundleDownloaderTest, UnknownLocationsFailWithoutFetching) {
    auto* p = HostPackage();
    UpdateManifest(p);
    const std::string rawBundle = BundleOf("Assets/Raw/notice.txt");
    // One location exists, one names no asset and one is just a folder; a folder does not stand
    // for the assets below it.
    auto d = p->CreateBundleDownloader({"Assets/Raw/notice.txt", "Assets/Nowhere.txt", "Assets/A"}, 2, 1, 10);
    // The known location still counts towards the total, although the unknown ones will keep it
    // from being fetched.
    EXPECT_EQ(d->TotalDownloadCount(), 1);
    EXPECT_EQ(d->UnknownLocations(), (std::vector<std::string>{"Assets/Nowhere.txt", "Assets/A"}));
    std::vector<std::string> errors;
    bool over = false, overSuccess = true;
    d->OnDownloadErrorCallback = [&](const std::string& f, const std::string&) { errors.push_back(f); };
    d->OnDownloadOverCallback = [&](bool ok) {
        over = true;
        overSuccess = ok;
    };
    d->BeginDownload();
    ASSERT_TRUE(Run(*d));
    EXPECT_EQ(d->Status(), EOperationStatus::Failed);
    EXPECT_NE(d->Error().find("unknown asset location Assets/Nowhere.txt"), std::string::npos) << d->Error();
    // The error callback is called once for each unknown location, in the order given, and
    // receives the location where a failed download would pass a file name.
    EXPECT_EQ(errors, d->UnknownLocations());
    EXPECT_TRUE(over);
    EXPECT_FALSE(overSuccess);
    // The unknown locations end the operation before a transfer starts, so not even the known
    // bundle is requested from either server.
    EXPECT_EQ(main_->CountOf(rawBundle) + fallback_->CountOf(rawBundle), 0u);

    // Only unknown locations: nothing to count, and still a failure rather than a success.
    auto none = p->CreateBundleDownloader({"Assets/Nowhere.txt"}, 1, 0, 10);
    EXPECT_EQ(none->TotalDownloadCount(), 0);
    none->BeginDownload();
    ASSERT_TRUE(Run(*none));
    EXPECT_EQ(none->Status(), EOperationStatus::Failed);
}

}  // namespace
}  // namespace engine::testing
