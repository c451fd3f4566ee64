// Only the program's clock (core/Clock.cpp) and the stand-in's one reader of the same clock read the system's
// date: a new reader of "today" anywhere else, a test's expected value included, fails here the day it is
// written, not the day the calendar moves past the demo's data.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// One kind of calendar read: `name` is what a finding and an Allowed entry call it, `pattern` the
// regular expression tried against a single source line.
struct Reader
{
    const char *name;
    const char *pattern;
};

// Calls that read the calendar (not durations: QElapsedTimer, QDeadlineTimer, CLOCK_MONOTONIC stay free).
const Reader readers[] = {
    {"QDate::currentDate", "QDate::currentDate\\b"},
    {"QDateTime::currentDateTime", "QDateTime::currentDateTime(Utc)?\\b"},
    {"QDateTime::current(M)SecsSinceEpoch", "QDateTime::currentM?SecsSinceEpoch\\b"},
    {"QTime::currentTime", "QTime::currentTime\\b"},
    {"time(...)", "(?<![\\w.>:])(std::|::)?time\\s*\\(\\s*(NULL|nullptr|0|&\\s*\\w+)\\s*\\)"},
    {"localtime / gmtime", "\\b(localtime|gmtime)(_r|_s)?\\s*\\("},
    {"std::chrono::system_clock", "\\bsystem_clock\\b"},
    {"gettimeofday", "\\bgettimeofday\\s*\\("},
    {"CLOCK_REALTIME", "\\bCLOCK_REALTIME\\b"},
};

struct Allowed
{
    const char *file; // relative to the source folder
    const char *reader;
    const char *why;
};

// Exemptions by file and reader name; a null reader exempts every reader in that file. A reader
// here must spell a Reader's name exactly, because isAllowed compares the two with qstrcmp.
const Allowed allowed[] = {
    {"core/Clock.cpp", "QDateTime::currentDateTime", "the program's clock itself"},
    {"standin/extension/dates.c", "time(...)", "the stand-in host's clock: BRX_TODAY read the same way, in C"},
    {"standin/extension/dates.c", "localtime / gmtime", "the stand-in host's clock: its time of day"},
    {"mail/MailMessage.cpp", "QDateTime::current(M)SecsSinceEpoch", "a message-id's uniqueness, not a date"},
    {"core/tests/ClockReadersTest.cpp", nullptr, "this scan's own patterns"},
};

bool isAllowed(const QString &file, const char *reader)
{
    // A finding is let through when an entry names its file (relative to the source folder, as
    // QDir::relativeFilePath gives it) and either names no reader or the same reader.
    for (const Allowed &a : allowed)
        if (file == QLatin1String(a.file) && (!a.reader || qstrcmp(a.reader, reader) == 0))
            return true;
    return false;
}

// A folder the scan leaves out: hidden ones (.git) and build folders, wherever they are.
bool skipped(const QFileInfo &dir, const QString &binaryDir)
{
    // CMakeCache.txt marks any build tree inside the source folder; the canonical comparison also
    // catches BRX_BINARY_DIR when its path is spelled another way. An empty binaryDir matches
    // nothing, so an unset variable skips nothing by that rule.
    return dir.fileName().startsWith(QLatin1Char('.')) || QFileInfo::exists(dir.filePath() + QStringLiteral("/CMakeCache.txt"))
           || (!binaryDir.isEmpty() && dir.canonicalFilePath() == binaryDir);
}

} // namespace

TEST(ClockReaders, OnlyTheClockReadsTheSystemDate)
{
    // The check for core/Clock.cpp makes sure the variable points at this source tree, not at a
    // folder where finding nothing would pass.
    const QString source = qEnvironmentVariable("BRX_SOURCE_DIR");
    ASSERT_FALSE(source.isEmpty()) << "BRX_SOURCE_DIR is set by ctest";
    ASSERT_TRUE(QFileInfo::exists(source + QStringLiteral("/core/Clock.cpp"))) << source.toStdString();
    const QString binaryDir = QFileInfo(qEnvironmentVariable("BRX_BINARY_DIR")).canonicalFilePath();
    // Each pattern is compiled once and checked up front: an invalid one would match nothing and
    // let every reader of its kind through unseen.
    std::vector<std::pair<const Reader *, QRegularExpression>> compiled;
    for (const Reader &r : readers) {
        compiled.emplace_back(&r, QRegularExpression(QString::fromLatin1(r.pattern)));
        ASSERT_TRUE(compiled.back().second.isValid()) << r.pattern;
    }

    // Findings read "file:line: reader: trimmed line", one per matching pattern, so a line that
    // reads the date two ways is listed twice.
    QStringList found;
    int scanned = 0;
    // Depth-first walk with an explicit stack, takeLast popping the newest folder; folder links
    // are not followed, so a link loop cannot make the walk endless.
    QStringList pending{source};
    while (!pending.isEmpty()) {
        const QDir dir(pending.takeLast());
        // QDir::Hidden lists dot-entries too, so skipped() is where hidden folders are left out.
        for (const QFileInfo &entry : dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (entry.isDir()) {
                if (!entry.isSymLink() && !skipped(entry, binaryDir))
                    pending << entry.filePath();
                continue;
            }
            const QString suffix = entry.suffix();
            // Only C and C++ sources and headers are read; scripts and build files are not.
            if (suffix != QLatin1String("cpp") && suffix != QLatin1String("h") && suffix != QLatin1String("c"))
                continue;
            QFile f(entry.filePath());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << entry.filePath().toStdString();
            ++scanned;
            const QString relative = QDir(source).relativeFilePath(entry.filePath());
            // Line by line, so each finding carries the 1-based number i + 1 and the line it
            // matched.
            const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i)
                for (const auto &[reader, pattern] : compiled)
                    if (pattern.match(lines[i]).hasMatch() && !isAllowed(relative, reader->name))
                        found << QStringLiteral("%1:%2: %3: %4")
                                     .arg(relative).arg(i + 1).arg(QLatin1String(reader->name), lines[i].trimmed());
        }
    }
    // More than 100 files keeps a walk that skipped almost everything from passing with no
    // findings.
    EXPECT_GT(scanned, 100) << "the scan found the sources";
    EXPECT_TRUE(found.isEmpty()) << "Read \"today\" through brx::Clock (core/Clock.h); a test pins it with "
                                    "testing/PinnedToday.h. Found:\n"
                                 << found.join(QLatin1Char('\n')).toStdString();
}

// The scan's patterns find what they are for and leave alone what only looks alike.
TEST(ClockReaders, PatternsTellDateReadsFromLookAlikes)
{
    struct Case
    {
        const char *line;
        bool read;
    };
    // Each line is tried against every reader and `read` is true when any pattern matches. The
    // false cases pin the time(...) pattern: its look-behind refuses a member call such as
    // dt.time(), and it needs NULL, nullptr, 0 or &name inside the parentheses, so the declaration
    // QTime time() const is left alone; CLOCK_MONOTONIC, QElapsedTimer and brx::Clock::now() match
    // nothing.
    const Case cases[] = {
        {"const QDate d = QDate::currentDate();", true},
        {"auto t = QDateTime::currentDateTimeUtc();", true},
        {"stamp(QDateTime::currentSecsSinceEpoch());", true},
        {"time_t now = time(NULL);", true},
        {"std::time(nullptr)", true},
        {"time(&now);", true},
        {"localtime_r(&now, &local);", true},
        {"auto n = std::chrono::system_clock::now();", true},
        {"clock_gettime(CLOCK_REALTIME, &ts);", true},
        {"const QTime t = dt.time();", false},
        {"QTime time() const;", false},
        {"if (when.time() == QTime(0, 0))", false},
        {"clock_gettime(CLOCK_MONOTONIC, &now);", false},
        {"const QDateTime now = brx::Clock::now();", false},
        {"QElapsedTimer timer; timer.start();", false},
    };
    for (const Case &c : cases) {
        bool read = false;
        for (const Reader &r : readers)
            read = read || QRegularExpression(QString::fromLatin1(r.pattern)).match(QString::fromLatin1(c.line)).hasMatch();
        EXPECT_EQ(read, c.read) << c.line;
    }
}
