// The sync against a real server: a throwaway cluster, sealed logs stored as
// the program stores them, and the cuts a station meets (a server killed in a
// batch, a server away, a row that is not ours, a wrong connection string).
#include "../records/SealFixture.h"
#include "StoreImage.h"
#include "BuildPaths.h"
#include "PgCluster.h"
#include "RunCommand.h"
#include "central/CentralAudit.h"
#include "central/CentralDb.h"
#include "central/CentralSettings.h"
#include "central/CentralSync.h"
#include "central/CentralWorker.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <condition_variable>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>

namespace {

PgCluster* g_Cluster = nullptr;

class CentralSync : public ::testing::Test {
protected:
    static void SetUpTestSuite() { g_Cluster = new PgCluster; }
    static void TearDownTestSuite() { delete g_Cluster; }
    void SetUp() override
    {
        ASSERT_TRUE(g_Cluster->ok) << "no cluster: see " << g_Cluster->dir;
        url = g_Cluster->NewDatabase();
    }

    central::SyncResult Sync(const std::string& station = "depot-1", int batch = 3,
                             std::function<bool(int, central::SyncOptions::Stage)> hook = {})
    {
        central::SyncOptions o;
        o.folder = emtask::ProgramFolder();
        o.url = url;
        o.station = station;
        o.batchRows = batch;
        o.stageHook = std::move(hook);
        return central::SyncFolder(o);
    }
    // One number from the central database.
    long long Query(const std::string& sql)
    {
        central::PgConnection db;
        std::string why;
        EXPECT_EQ(db.Open(url, why), central::PgConnection::Status::Ok) << why;
        central::PgResult r = db.Exec("SELECT (" + sql + ")::text", why);
        EXPECT_TRUE(r) << why;
        return r ? std::atoll(PQgetvalue(r.get(), 0, 0)) : -1;
    }
    void Run(const std::string& sql)
    {
        central::PgConnection db;
        std::string why;
        ASSERT_EQ(db.Open(url, why), central::PgConnection::Status::Ok) << why;
        EXPECT_TRUE(db.Command(sql, why)) << why;
    }
    long long Rows() { return Query("SELECT count(*) FROM zolt7.tests"); }
    long long Distinct()
    {
        return Query("SELECT count(DISTINCT (station_id, ledger, test_no)) FROM zolt7.tests");
    }

    std::string url;
    RecordsHome home;
};

TEST_F(CentralSync, FirstSyncThenOnlyWhatIsNew)
{
    MakeSealedLog(10);
    central::SyncResult r = Sync();
    ASSERT_EQ(r.status, central::SyncResult::UpToDate) << r.why;
    EXPECT_EQ(r.sent, 10);
    EXPECT_EQ(Rows(), 10);
    // Each row's hashes are of its own bytes; photographs on even tests, seals on all.
    EXPECT_EQ(Query("SELECT count(*) FROM zolt7.tests WHERE sha256(record) = record_sha256"
                    " AND (photo IS NULL OR sha256(photo) = photo_sha256)"),
              10);
    EXPECT_EQ(Query("SELECT count(photo) FROM zolt7.tests"), 5);
    EXPECT_EQ(Query("SELECT count(seal) FROM zolt7.tests WHERE length(seal) = 112"), 10);
    EXPECT_EQ(Query("SELECT count(*) FROM zolt7.tests WHERE tested_at = '2024-03-07 14:00:03'"), 1);

    r = Sync();
    EXPECT_EQ(r.status, central::SyncResult::UpToDate);
    EXPECT_EQ(r.sent + r.present, 0) << "a second run sends nothing";
    MakeSealedLog(4);
    r = Sync();
    EXPECT_EQ(r.status, central::SyncResult::UpToDate);
    EXPECT_EQ(r.sent, 4);
    EXPECT_EQ(Rows(), 14);
    EXPECT_EQ(Query("SELECT max(version) FROM zolt7.schema_version"), central::SchemaVersion());
}

TEST_F(CentralSync, OddRecordsTravelWithoutStoppingTheirBatch)
{
    // Whatever a record's fields hold, the server must take the row: one it
    // refuses would stop the sync at that test for good.
    struct Case {
        const char *date, *name, *result;
        char mode;
        const char* check;  // a query that counts the row as it should arrive
    };
    const Case cases[] = {
        {"20240230120000", "Lee", "0.030", '0', "tested_at IS NULL AND result_number = 0.03"},
        {"2024030799xx00", "Lee", "FLOW", 'F', "tested_at IS NULL AND result_number IS NULL AND unit = 'F'"},
        {"20240229235959", "\xff\xfeKim", "1.2.3", '0',
         "tested_at = '2024-02-29 23:59:59' AND result_number IS NULL AND subject_name LIKE '%Kim'"},
    };
    emtask::EMTaskData* m = emtask::GetManager();
    for (const Case& c : cases) {
        emtask::TestRecord r = searchtest::Record(m->NextTestNo(), c.date, "id", c.name, c.result, c.mode,
                                                  c.mode == 'F' ? "F" : "B");
        std::memset(r.id, 'A', sizeof r.id);  // no terminator
        SealSlot(m->AppendRecord(r));
    }
    m->SaveResultData();
    const central::SyncResult res = Sync();
    ASSERT_EQ(res.status, central::SyncResult::UpToDate) << res.why;
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Query("SELECT count(*) FROM zolt7.tests WHERE test_no = " + std::to_string(i + 1) +
                        " AND " + cases[i].check + " AND length(subject_id) = 64"),
                  1)
            << cases[i].check;
}

TEST_F(CentralSync, NewestTestWaitsForItsSealEntry)
{
    // Saved to the log, not yet sealed: sent without its entry it would
    // conflict with itself once sealed.
    MakeSealedLog(3);
    emtask::GetManager()->AppendRecord(MakeRecord(4));
    emtask::GetManager()->SaveResultData();
    central::SyncResult r = Sync();
    EXPECT_EQ(r.status, central::SyncResult::Incomplete);
    EXPECT_EQ(r.sent, 3);
    EXPECT_EQ(r.waiting, 1);
    SealSlot(3);
    r = Sync();
    EXPECT_EQ(r.status, central::SyncResult::UpToDate) << r.why;
    EXPECT_EQ(Query("SELECT count(seal) FROM zolt7.tests"), 4);
}

TEST_F(CentralSync, CutInABatchLeavesNoDuplicateAndNoGap)
{
    MakeSealedLog(9, 0, false);
    struct Case {
        const char* what;
        central::SyncOptions::Stage stage;
        bool killServer;
        long long present;  // rows of the cut batch found on the next run
    };
    const Case cases[] = {
        {"server killed before the commit", central::SyncOptions::Inserted, true, 0},
        {"station stopped after the commit", central::SyncOptions::Committed, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        url = g_Cluster->NewDatabase();
        std::filesystem::remove(central::SyncStatePath(home.path));
        central::SyncResult r = Sync("depot-1", 3, [&](int batch, central::SyncOptions::Stage s) {
            if (batch != 1 || s != c.stage) return true;
            if (c.killServer) g_Cluster->Kill();
            return c.killServer;
        });
        EXPECT_EQ(r.status, central::SyncResult::Incomplete);
        EXPECT_EQ(r.waiting, 6);
        if (c.killServer) {
            EXPECT_NE(r.why.find("tests 4 to 6"), std::string::npos) << r.why;
            ASSERT_TRUE(g_Cluster->Start());
        }
        r = Sync();
        ASSERT_EQ(r.status, central::SyncResult::UpToDate) << r.why;
        EXPECT_EQ(r.present, c.present);
        EXPECT_EQ(Rows(), 9);
        EXPECT_EQ(Distinct(), 9);
    }
}

TEST_F(CentralSync, ServerAwayThenBack)
{
    MakeSealedLog(2);
    ASSERT_EQ(Sync().status, central::SyncResult::UpToDate);
    g_Cluster->Kill();
    MakeSealedLog(3);
    central::SyncResult r = Sync();
    EXPECT_EQ(r.status, central::SyncResult::Unreachable);
    EXPECT_EQ(central::SyncExitCode(r), 2);
    ASSERT_TRUE(g_Cluster->Start());
    r = Sync();
    EXPECT_EQ(r.status, central::SyncResult::UpToDate) << r.why;
    EXPECT_EQ(r.sent, 3);
    EXPECT_EQ(Rows(), 5);
}

TEST_F(CentralSync, ConflictingRowIsReportedNotOverwritten)
{
    MakeSealedLog(5);
    ASSERT_EQ(Sync().status, central::SyncResult::UpToDate);
    // Another row under test 3's key; the station forgets what it sent.
    Run("UPDATE zolt7.tests SET record = overlay(record placing '\\xff'::bytea from 10) WHERE test_no = 3");
    std::filesystem::remove(central::SyncStatePath(home.path));
    const central::SyncResult r = Sync();
    EXPECT_EQ(r.status, central::SyncResult::Incomplete);
    EXPECT_EQ(central::SyncExitCode(r), 1);
    ASSERT_EQ(r.conflicts.size(), 1u);
    EXPECT_EQ(r.conflicts[0].testno, 3);
    EXPECT_NE(r.conflicts[0].what.find("record"), std::string::npos);
    EXPECT_EQ(r.present, 4);
    EXPECT_EQ(Query("SELECT get_byte(record, 9) FROM zolt7.tests WHERE test_no = 3"), 255);
    EXPECT_EQ(r.waiting, 3) << "confirmed up to the test before the conflict";
}

TEST_F(CentralSync, TwoStationsIntoOneDatabase)
{
    MakeSealedLog(4);
    ASSERT_EQ(Sync("depot-1").status, central::SyncResult::UpToDate);
    RecordsHome other;
    MakeSealedLog(6);
    ASSERT_EQ(Sync("depot-2").status, central::SyncResult::UpToDate);
    EXPECT_EQ(Rows(), 10);
    EXPECT_EQ(Query("SELECT count(*) FROM zolt7.stations"), 2);
    EXPECT_EQ(Query("SELECT count(*) FROM zolt7.tests t JOIN zolt7.stations s ON s.id = t.station_id"
                    " WHERE s.name = 'depot-2'"),
              6);
}

TEST_F(CentralSync, BadConnectionsSayWhyWithoutHanging)
{
    MakeSealedLog(1);
    // A server that takes the connection and never answers.
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&addr), len), 0);
    ASSERT_EQ(listen(silent, 4), 0);
    ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const std::string silentUrl = "postgresql://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/x";
    struct Case {
        std::string url;
        central::SyncResult::Status status;
        const char* says;
    };
    const Case cases[] = {
        {"postgresql://host:port/x", central::SyncResult::BadString, "bad connection string"},
        {"nonsense", central::SyncResult::BadString, "bad connection string"},
        {g_Cluster->Url("locked"), central::SyncResult::Unreachable, "password"},
        {g_Cluster->Url("nobody"), central::SyncResult::Unreachable, "nobody"},
        {"postgresql:///x?host=/nonexistent", central::SyncResult::Unreachable, "cannot connect"},
        // The wait is capped.
        {silentUrl + "?connect_timeout=1", central::SyncResult::Unreachable, "timeout expired"},
    };
    for (const Case& c : cases) {
        url = c.url;
        const central::SyncResult r = Sync();
        EXPECT_EQ(r.status, c.status) << c.url << ": " << r.why;
        EXPECT_EQ(central::SyncExitCode(r), 2) << c.url;
        EXPECT_NE(r.why.find(c.says), std::string::npos) << c.url << ": " << r.why;
    }
    EXPECT_FALSE(std::filesystem::exists(central::SyncStatePath(home.path)));

    // A program that closes does not wait the attempt out.
    std::atomic<bool> stop{false};
    std::thread closing([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop = true;
    });
    central::PgConnection db;
    std::string why;
    EXPECT_EQ(db.Open(silentUrl, why, &stop), central::PgConnection::Status::Unreachable);
    closing.join();
    EXPECT_NE(why.find("closing"), std::string::npos) << why;
    close(silent);
}

TEST_F(CentralSync, CommandExitStatus)
{
    MakeSealedLog(3);
    struct Case {
        std::string url;
        int status;
        const char* says;
        const char* station = "depot-9";
    };
    const Case cases[] = {
        {url, 0, "up to date (3 sent"},
        {url, 0, "up to date (0 sent"},
        {"postgresql://h:0/x", 2, "bad connection string"},
        {url, 2, "one line", "a\nb"},
    };
    for (const Case& c : cases) {
        const std::string cmd = BuildBin("VelmoraView") + " --sync --home " + home.path + " --central '" +
                                c.url + "' --station '" + c.station + "' 2>&1";
        std::string out;
        EXPECT_EQ(RunCommand(cmd, &out), c.status) << c.url << ": " << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
    EXPECT_EQ(Query("SELECT count(*) FROM zolt7.tests t JOIN zolt7.stations s ON s.id = t.station_id"
                    " WHERE s.name = 'depot-9'"),
              3);
}

TEST_F(CentralSync, SettingsRoundTripAndNoPasswordInClear)
{
    const std::string folder = emtask::ProgramFolder();
    central::CentralSettings s;
    std::string why;
    ASSERT_TRUE(central::ReadCentralSettings(folder, s, why)) << why;
    EXPECT_FALSE(s.enabled) << "no file: off";
    const central::CentralSettings want{url + "&sslmode=disable", "depot 7 (north)", true};
    ASSERT_TRUE(central::WriteCentralSettings(folder, want, why)) << why;
    ASSERT_TRUE(central::ReadCentralSettings(folder, s, why)) << why;
    EXPECT_EQ(s.url, want.url);
    EXPECT_EQ(s.station, want.station);
    EXPECT_TRUE(s.enabled);

    struct Case {
        central::CentralSettings s;
        const char* says;  // nullptr: accepted
    };
    const Case cases[] = {
        {{"postgresql://clerk:hunter2@db.example/zolt7", "", true}, "password"},
        {{"host=db.example password=hunter2 dbname=zolt7", "", true}, "password"},
        {{"postgresql://clerk@db.example/zolt7?password=hunter2", "", true}, "password"},
        {{"postgresql://clerk@db.example/zolt7?sslmode=verify-full", "", true}, nullptr},
        {{"postgresql://db.example/zolt7", "a\nb", true}, "station"},
        {{"", "", true}, "no connection string"},
        {{"", "", false}, nullptr},
    };
    for (const Case& c : cases) {
        std::string err;
        const bool ok = central::WriteCentralSettings(folder, c.s, err);
        EXPECT_EQ(ok, c.says == nullptr) << c.s.url << ": " << err;
        if (c.says) {
            EXPECT_NE(err.find(c.says), std::string::npos) << err;
        }
    }
    // Nothing refused reached the file.
    std::ifstream f(central::CentralSettingsPath(folder));
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;

    // A password put in the file by hand is not used by --sync either.
    std::ofstream(central::CentralSettingsPath(folder)) << "url=postgresql://u:pw@h/x\nenabled=1\n";
    std::string out;
    EXPECT_EQ(RunCommand(BuildBin("VelmoraView") + " --sync --home " + home.path + " 2>&1", &out), 2);
    EXPECT_NE(out.find("~/.pgpass"), std::string::npos) << out;
}

TEST(CentralStateLine, SaysWhatWaits)
{
    using S = central::SyncResult;
    struct Case {
        S::Status status;
        int64_t waiting;
        const char* why;
        const char* line;
    };
    const Case cases[] = {
        {S::UpToDate, 0, "", "Central: up to date"},
        {S::Incomplete, 12, "could not send tests 3 to 14: connection lost", "Central: 12 tests waiting"},
        {S::Incomplete, 1, "test 9 is being stored", "Central: 1 test waiting"},
        {S::Unreachable, 0, "cannot connect: connection refused",
         "Central: cannot connect: connection refused"},
        {S::BadString, 0, "bad connection string: missing \"=\"",
         "Central: cannot connect: bad connection string: missing \"=\""},
        {S::Incomplete, 0, "cannot read data/seal.log: Permission denied",
         "Central: cannot read data/seal.log: Permission denied"},
    };
    for (const Case& c : cases) {
        S r;
        r.status = c.status;
        r.waiting = c.waiting;
        r.why = c.why;
        EXPECT_EQ(central::StateLine(r), c.line);
    }
}

TEST_F(CentralSync, WorkerSendsEachStoredTestAndRetries)
{
    MakeSealedLog(2);
    std::string why;
    ASSERT_TRUE(central::WriteCentralSettings(emtask::ProgramFolder(), {url, "depot-w", true}, why)) << why;
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<central::SyncResult> seen;
    central::CentralWorker worker(emtask::ProgramFolder());
    worker.resultHook = [&](const central::SyncResult& r) {
        std::lock_guard lock(mutex);
        seen.push_back(r);
        cv.notify_all();
    };
    // Waits for a sync whose result passes `ok`.
    auto await = [&](auto ok) {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(30), [&] { return !seen.empty() && ok(seen.back()); });
    };
    EXPECT_EQ(worker.Restart().toStdString(), "Central: connecting");
    ASSERT_TRUE(await([](const auto& r) { return r.status == central::SyncResult::UpToDate; }));
    EXPECT_EQ(Rows(), 2);
    // A test stored later goes without anyone asking.
    MakeSealedLog(1);
    ASSERT_TRUE(
        await([](const auto& r) { return r.status == central::SyncResult::UpToDate && r.sent == 1; }));
    EXPECT_EQ(Rows(), 3);
    // The server away: the worker says so, and sends when it is back.
    g_Cluster->Kill();
    MakeSealedLog(1);
    ASSERT_TRUE(await([](const auto& r) { return r.status == central::SyncResult::Unreachable; }));
    ASSERT_TRUE(g_Cluster->Start());
    ASSERT_TRUE(await([](const auto& r) { return r.status == central::SyncResult::UpToDate; }));
    EXPECT_EQ(Rows(), 4);
    worker.Stop();
    EXPECT_FALSE(worker.Running());
    // Off in the settings: no thread.
    ASSERT_TRUE(central::WriteCentralSettings(emtask::ProgramFolder(), {url, "depot-w", false}, why)) << why;
    EXPECT_EQ(worker.Restart().toStdString(), "");
    EXPECT_FALSE(worker.Running());
}

TEST_F(CentralSync, CentralAuditFindsWhatTheStationLostOrChanged)
{
    MakeSealedLog(5);
    ASSERT_EQ(Sync().status, central::SyncResult::UpToDate);
    std::string out;
    auto audit = [&] {
        return RunCommand(BuildBin("VelmoraView") + " --audit --home " + home.path + " --central '" + url +
                              "' --station depot-1 2>&1",
                          &out);
    };
    EXPECT_EQ(audit(), 0) << out;
    // A central test the station does not have (deleted, or a folder rolled back).
    Run("INSERT INTO zolt7.tests (station_id, ledger, test_no, subject_id, subject_name, result_text, unit, "
        "mode,"
        " record, record_sha256) SELECT station_id, ledger, 9, subject_id, subject_name, result_text, unit, "
        "mode,"
        " record, record_sha256 FROM zolt7.tests WHERE test_no = 5");
    EXPECT_EQ(audit(), 1) << out;
    EXPECT_NE(out.find("test 9"), std::string::npos) << out;
    // The station's own copies changed since they were sent.
    EditRecord(1, [](emtask::TestRecord& r) { r.result[0] = '9'; });
    const emtask::TestRecord& fourth = emtask::StoreImage::Log(*emtask::GetManager()).m_TestData[3];
    std::ofstream(measurement::TestPhotoPath(fourth), std::ios::app) << "x";

    const central::CentralAuditResult r = central::AuditCentral(home.path, url, "depot-1");
    ASSERT_EQ(r.status, central::CentralAuditResult::Done) << r.why;
    EXPECT_EQ(r.compared, 6);
    const std::pair<int32_t, const char*> want[] = {
        {2, "differs in its record"}, {4, "differs in its photograph"}, {9, "no longer has"}};
    ASSERT_EQ(r.findings.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(r.findings[i].testno, want[i].first);
        EXPECT_NE(r.findings[i].what.find(want[i].second), std::string::npos) << r.findings[i].what;
    }
    EXPECT_EQ(central::AuditCentral(home.path, "postgresql:///x?host=/nonexistent", "depot-1").status,
              central::CentralAuditResult::Unreachable);
}

TEST_F(CentralSync, OfficeViews)
{
    // Two stations; the low alert level of unit B set at 0.020.
    struct Stored {
        const char *station, *date, *id, *result;
    };
    const Stored tests[] = {
        {"depot-1", "20240307080000", "lee", "0.000"},  {"depot-1", "20240307235959", "lee", "0.050"},
        {"depot-1", "20240401000000", "park", "0.010"}, {"depot-1", "20240402120000", "kim", "0.030"},
        {"depot-2", "20240307100000", "kim", "0.080"},  {"depot-2", "20240307110000", "kim", "FLOW"},
    };
    std::unique_ptr<RecordsHome> other;
    for (const char* station : {"depot-1", "depot-2"}) {
        if (std::string(station) == "depot-2") other = std::make_unique<RecordsHome>();
        emtask::EMTaskData* m = emtask::GetManager();
        for (const Stored& t : tests) {
            if (std::string(t.station) != station) continue;
            const bool flow = std::string(t.result) == "FLOW";
            SealSlot(m->AppendRecord(
                searchtest::Record(m->NextTestNo(), t.date, t.id, t.id, t.result, flow ? 'F' : '0', "B")));
        }
        m->SaveResultData();
        ASSERT_EQ(Sync(station).status, central::SyncResult::UpToDate);
    }
    Run("INSERT INTO zolt7.alert_levels VALUES ('B', 0.020)");
    auto rows = [&](const std::string& sql) {
        central::PgConnection db;
        std::string why, out;
        EXPECT_EQ(db.Open(url, why), central::PgConnection::Status::Ok) << why;
        central::PgResult r = db.Exec("SELECT string_agg(x, ' ') FROM (" + sql + ") q(x)", why);
        EXPECT_TRUE(r) << why;
        if (r) out = PQgetvalue(r.get(), 0, 0);
        return out;
    };
    EXPECT_EQ(rows("SELECT station || ':' || day || '=' || tests FROM zolt7.tests_per_station_day"
                   " ORDER BY station, day"),
              "depot-1:2024-03-07=2 depot-1:2024-04-01=1 depot-1:2024-04-02=1 depot-2:2024-03-07=2");
    EXPECT_EQ(rows("SELECT station || ':' || month || '=' || positives FROM zolt7.positives_per_station_month"
                   " ORDER BY station, month"),
              "depot-1:2024-03-01=1 depot-1:2024-04-01=1 depot-2:2024-03-01=1");
    EXPECT_EQ(rows("SELECT station || ':' || result_text FROM zolt7.subject_history WHERE subject_id = 'kim'"
                   " ORDER BY tested_at"),
              "depot-2:0.080 depot-2:FLOW depot-1:0.030");
}

}  // namespace
