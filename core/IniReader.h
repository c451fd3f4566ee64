#pragma once

#include <QList>
#include <QString>

namespace brx {

// The INI format as this program reads it, line by line: the one reader of the installation settings, for the
// window and the unattended jobs alike. It reads what InstallSettings::write() and QSettings write, and what a
// person types:
//   [General]                 a section; keys before any section, and those of [General], go by their name,
//                             the keys of another section as "Section/Key"
//   Key=value                 blanks around the key and the value are dropped
//   Key="a \"quoted\" value"  quotes keep blanks, commas and semicolons; \\ \" \n \r \t and \xHH are escapes
//   Key=a, b                  commas outside quotes separate a list, given back as "a,b" (as QSettings does)
//   ; a comment, # a comment  at the start of a line; ";" outside quotes also ends a value
// A line it cannot read is named with its number and the rest of the file is still read: a section header
// without its "]" opens the section it names; a line without "=", or without a key, is left out.
struct IniContent
{
    struct Entry
    {
        QString key;   // "SmtpPort", "Poczta/SmtpPort"
        QString value;
        int line = 0;  // 1 for the first line
    };
    struct Problem
    {
        int line = 0;
        QString text; // Polish, a sentence that says what is wrong and what the reader did; never a value
    };
    QList<Entry> entries; // in the file's order; a key given twice is in it twice
    QList<Problem> problems;
};

IniContent readIni(const QString &text);

} // namespace brx
