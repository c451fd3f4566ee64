#pragma once

#include "core/InstallSettings.h"
#include "testing/TempProgramFolder.h"

#include <QString>

namespace brx::testing {

// The installation settings of a program folder in which an unattended job runs and mails through a server on
// loopback port `smtpPort` without TLS: the batch account, the built installation's keys, the sender and the
// contact addresses `contacts`.
inline InstallSettings::Values jobInstallation(int smtpPort,
                                               const QString &contacts = QStringLiteral("helpdesk@importer.example.pl"))
{
    const InstallSettings built(builtProgramDir() + QStringLiteral("/ReportsBRX.ini"));
    return {{QStringLiteral("BatchUserId"), QStringLiteral("BRXBATCH")},
            {QStringLiteral("BatchPassword"), QStringLiteral("batch")},
            {QStringLiteral("PasswordCipherKey"), built.passwordCipherKey()},
            {QStringLiteral("LocalDatabasePassword"), built.localDatabasePassword()},
            {QStringLiteral("SmtpHost"), QStringLiteral("127.0.0.1")},
            {QStringLiteral("SmtpPort"), QString::number(smtpPort)},
            {QStringLiteral("SmtpTls"), QStringLiteral("off")},
            {QStringLiteral("ReportMailSender"), QStringLiteral("brxraporty@dealer.example.pl")},
            {QStringLiteral("MailContactAddresses"), contacts}};
}

} // namespace brx::testing
