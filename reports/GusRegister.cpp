/*
 * Runs the GUS register library outside the program. load checks the path, and start launches the
 * GusLookup helper with the library as its one argument, then waits for its hello frame. Each
 * lookup writes a request frame holding the tax number and reads the answer frame through
 * readFrame and readBytes. parseAnswer splits that answer into the record's texts, which are
 * copied into a GusAnswer by slot number. The helper process is the only shared state: a broken
 * exchange kills it, and because m_library stays set, the next lookup calls start again.
 */
#include "reports/GusRegister.h"

#include "core/ProgramFolder.h"
#include "core/Termination.h"
#include "reports/GusRecord.h"
#include "reports/GusWire.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstring>

namespace brx {

namespace {

// Decodes as UTF-8 so that the Polish messages below keep their letters.
QString L(const char *s)
{
    return QString::fromUtf8(s);
}

// The texts of an answer payload in slot order, with its status; false when the payload breaks the format.
bool parseAnswer(const QByteArray &payload, std::int32_t *status, QString texts[guswire::kTexts])
{
    // The payload opens with the 4-byte status. With all 23 texts empty it is 4 + 23 × 4 = 96
    // bytes, and each text adds its own byte length.
    qsizetype at = 4;
    if (payload.size() < at)
        return false;
    *status = std::int32_t(guswire::getU32(payload.constData()));
    for (int i = 0; i < guswire::kTexts; ++i) {
        if (payload.size() - at < 4)
            return false;
        const std::uint32_t bytes = guswire::getU32(payload.constData() + at);
        at += 4;
        // An odd count cannot hold whole UTF-16 units, and the qint64 cast keeps the comparison
        // with the remaining size signed.
        if (bytes % 2 != 0 || qint64(bytes) > payload.size() - at)
            return false;
        QString text(qsizetype(bytes / 2), Qt::Uninitialized);
        for (qsizetype c = 0; c < text.size(); ++c)
            text[c] = QChar(char16_t(uchar(payload[at + 2 * c]) | (uchar(payload[at + 2 * c + 1]) << 8)));
        texts[i] = text;
        at += bytes;
    }
    // Bytes left over after the last text also make the payload garbled.
    return at == payload.size();
}

} // namespace

GusRegister::GusRegister() = default;

GusRegister::~GusRegister()
{
    stop();
}

bool GusRegister::load(const QString &path, QString *error)
{
    // m_library is cleared first, so a failed load leaves isLoaded() false instead of keeping the
    // previous library.
    stop();
    m_library.clear();
    if (path.trimmed().isEmpty()) {
        *error = L("Nie wskazano biblioteki rejestru GUS w ustawieniach instalacji (GusLibraryPath).");
        return false;
    }
    if (!QFileInfo(path).isAbsolute()) {
        *error = L("Biblioteka rejestru GUS musi być podana pełną ścieżką: %1").arg(path);
        return false;
    }
    // Set before start, which passes it to the helper as its argument; it is cleared again when
    // start fails.
    m_library = path;
    if (start(error))
        return true;
    m_library.clear();
    return false;
}

bool GusRegister::start(QString *error)
{
    stop();
    const QString helper = programPath(QStringLiteral("GusLookup"));
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(helper);
    m_process->setArguments({m_library});
    // What the library itself prints on its error output reaches ours (and the log of a job).
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A program inherits the signal mask: the helper takes SIGTERM and SIGINT as any program does.
    m_process->setChildProcessModifier(&unblockTerminationSignals);
    m_process->start();
    // Only the launch itself is waited for here; whether the library loaded is reported by the
    // hello frame.
    if (!m_process->waitForStarted(m_timeoutMs)) {
        *error = L("Nie można uruchomić programu %1: %2").arg(helper, m_process->errorString());
        stop();
        return false;
    }
    QByteArray hello;
    QString why;
    // A hello shorter than its 4-byte status is treated like a wrong frame, and the helper, whose
    // state is then unknown, is killed.
    if (!readFrame(guswire::kHello, &hello, &why) || hello.size() < 4) {
        *error = L("Nie można załadować biblioteki %1: %2").arg(m_library, why.isEmpty() ? L("nieczytelna odpowiedź") : why);
        stop(true);
        return false;
    }
    const std::int32_t status = std::int32_t(guswire::getU32(hello.constData()));
    if (status == guswire::Ready)
        return true;
    if (status == guswire::NoFunction)
        *error = L("Biblioteka %1 nie ma funkcji GUS_NIP.").arg(m_library);
    else
        *error = L("Nie można załadować biblioteki %1: %2").arg(m_library, QString::fromLocal8Bit(hello.mid(4)));
    // Here the helper did answer, so the gentle stop is tried first: once its input is closed it
    // should end on its own.
    stop();
    return false;
}

void GusRegister::stop(bool kill)
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        // Its input closed, a sound helper ends at once; one that does not, or one that failed, is killed.
        m_process->closeWriteChannel();
        // With `kill` set, or when the helper still runs 1 s after its input closed, it is killed
        // and given up to 5 s more to go.
        if (kill || !m_process->waitForFinished(1000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    // start and lookup test m_process for null, so a stopped helper always leaves it empty.
    m_process.reset();
}

bool GusRegister::readBytes(qint64 size, QByteArray *out, QString *error)
{
    // One deadline covers the whole read, however many partial arrivals it takes.
    const QDeadlineTimer deadline(m_timeoutMs);
    while (m_process->bytesAvailable() < size) {
        // A helper that has ended cannot send more, so the loop fails at once with its exit status
        // instead of waiting out the timeout.
        if (m_process->state() == QProcess::NotRunning) {
            *error = m_process->exitStatus() == QProcess::CrashExit
                         ? L("biblioteka rejestru przerwała pracę (sygnał %1)").arg(m_process->exitCode())
                         : L("biblioteka rejestru zakończyła pracę (kod %1)").arg(m_process->exitCode());
            return false;
        }
        if (deadline.hasExpired()) {
            *error = L("biblioteka rejestru nie odpowiedziała w ciągu %1 s").arg(m_timeoutMs / 1000.0);
            return false;
        }
        // At least 1 ms: a negative wait would mean no limit at all.
        m_process->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    *out = m_process->read(size);
    return true;
}

bool GusRegister::readFrame(const char *magic, QByteArray *payload, QString *error)
{
    QByteArray header;
    if (!readBytes(guswire::kHeaderSize, &header, error))
        return false;
    // The header is the 4 magic bytes followed by the payload length at offset 4.
    const std::uint32_t size = guswire::getU32(header.constData() + 4);
    // The 1 MiB cap keeps a garbled length from making readBytes wait for up to 4 GiB.
    if (std::memcmp(header.constData(), magic, 4) != 0 || size > guswire::kMaxPayload) {
        *error = L("nieczytelna odpowiedź biblioteki rejestru");
        return false;
    }
    return readBytes(qint64(size), payload, error);
}

GusAnswer GusRegister::lookup(const QString &taxNumber)
{
    GusAnswer a;
    // failed starts as true, so every early return below reports a failed lookup.
    a.failed = true;
    if (m_library.isEmpty()) {
        a.error = L("biblioteka rejestru nie jest załadowana");
        return a;
    }
    // After a helper that failed, the next customer gets a fresh one.
    if ((!m_process || m_process->state() != QProcess::Running) && !start(&a.error))
        return a;
    std::string request;
    // The request payload is the bare UTF-16LE units of the number, with no length of its own; the
    // frame header carries it.
    guswire::putChars(request, reinterpret_cast<const char16_t *>(taxNumber.utf16()), std::uint32_t(taxNumber.size()));
    const std::string frame = guswire::frame(guswire::kRequest, request);
    QByteArray payload;
    std::int32_t status = 0;
    QString texts[guswire::kTexts];
    QString why;
    // A short write counts as a failure, just like an unreadable answer.
    if (m_process->write(frame.data(), qint64(frame.size())) != qint64(frame.size())) {
        why = L("nie można przekazać numeru bibliotece rejestru");
    } else if (readFrame(guswire::kAnswer, &payload, &why) && !parseAnswer(payload, &status, texts)) {
        why = L("nieczytelna odpowiedź biblioteki rejestru");
    }
    if (!why.isEmpty()) {
        // After a broken exchange the pipe may still hold part of a frame, so the helper is killed
        // and the next lookup starts a fresh one.
        stop(true);
        a.error = why;
        return a;
    }
    // The record's status alone decides failure; text 0 is taken as the error either way, and
    // slots not named in GusSlot are not copied.
    a.failed = status != 0;
    a.error = texts[GusSlotError];
    a.nip = texts[GusSlotNip];
    a.nazwaSkrocona = texts[GusSlotNazwaSkrocona];
    a.nazwaPelna = texts[GusSlotNazwaPelna];
    a.regon = texts[GusSlotRegon];
    a.woj = texts[GusSlotWoj];
    a.powiat = texts[GusSlotPowiat];
    a.gmina = texts[GusSlotGmina];
    a.miasto = texts[GusSlotMiasto];
    a.miejsc = texts[GusSlotMiejsc];
    a.kodPocz = texts[GusSlotKodPocz];
    a.ulica = texts[GusSlotUlica];
    a.budynek = texts[GusSlotBudynek];
    a.lokal = texts[GusSlotLokal];
    a.adres = texts[GusSlotAdres];
    a.telefon = texts[GusSlotTelefon];
    return a;
}

} // namespace brx
