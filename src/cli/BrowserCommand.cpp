/*
 * Copies the bookmarks of browser profiles into a database, or lists the profiles that were found.
 * The arguments are checked in full and the profiles chosen before the database is locked, so a
 * mistyped option or an empty choice never reaches it. After that the lock is taken, the database
 * is loaded or started, the ripper works on it in memory, and it is saved once at the end.
 */
#include "cli/CliDatabase.h"

#include "core/import/BrowserProfiles.h"
#include "core/import/Ripper.h"

#include <QDir>

#include <ostream>

namespace Cli {

// import-browser DB [--browser NAME] [--profile DIR], or import-browser --list.
int ImportBrowser(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    const std::vector<BrowserProfile> found = BrowserProfiles::FindInstalled();
    if (arguments.size() == 1 && arguments[0] == QLatin1String("--list")) {
        if (found.empty()) {
            CliDatabase::Fail(err, QStringLiteral("No browser profile found."));
            return 1;
        }
        for (const BrowserProfile& profile : found)
            out << profile.browser.toStdString() << '\t' << profile.name.toStdString() << '\t'
                << QDir::toNativeSeparators(profile.path).toStdString() << '\n';
        return 0;
    }
    // `--list` with anything after it ends here too, since the first argument must otherwise be
    // DB.
    if (arguments.isEmpty() || arguments[0].startsWith(QLatin1String("--")))
        return CliDatabase::WrongArguments(err);
    QString browser;
    QString folder;
    // Options come as pairs of name and value after DB. For `DB --browser`, i is 1 and i + 1
    // equals the size of 2, so the value is missing.
    for (qsizetype i = 1; i < arguments.size(); i += 2) {
        if (i + 1 >= arguments.size())
            return CliDatabase::WrongArguments(err);
        const QString& option = arguments[i];
        const QString& value = arguments[i + 1];
        // An option given twice falls through to the last branch, because its text is no longer
        // empty.
        if (option == QLatin1String("--browser") && browser.isEmpty() &&
            BrowserProfiles::BrowserNames().contains(value))
            browser = value;
        else if (option == QLatin1String("--profile") && folder.isEmpty() && !value.isEmpty())
            folder = value;
        else
            return CliDatabase::WrongArguments(err);
    }
    // One profile folder, or the profiles of one browser: never both.
    if (!browser.isEmpty() && !folder.isEmpty())
        return CliDatabase::WrongArguments(err);

    std::vector<BrowserProfile> chosen;
    if (!folder.isEmpty()) {
        BrowserProfile profile;
        if (!BrowserProfiles::ProfileAt(folder, found, profile)) {
            CliDatabase::Fail(err, QDir::toNativeSeparators(folder) +
                                       QStringLiteral(": no places.sqlite or Bookmarks file in "
                                                      "this folder"));
            return 1;
        }
        chosen.push_back(std::move(profile));
    } else {
        for (const BrowserProfile& profile : found) {
            if (browser.isEmpty() || profile.browser == browser)
                chosen.push_back(profile);
        }
    }
    // Only the choice by browser can end up empty: the --profile branch has pushed one profile or
    // returned.
    if (chosen.empty()) {
        CliDatabase::Fail(err, browser.isEmpty()
                                   ? QStringLiteral("No browser profile found.")
                                   : QStringLiteral("No %1 profile found.")
                                         .arg(BrowserProfiles::BrowserTitle(browser)));
        return 1;
    }

    // Declared before doc, so it is still in scope while SaveAndReport writes the file.
    DatabaseLock lock;
    Document doc;
    if (!CliDatabase::OpenForWriting(lock, doc, arguments[0], err))
        return 1;
    std::vector<std::string> folderStack;
    Ripper ripper(doc.db(), folderStack, [&doc](Link&) { doc.SetModified(true); });
    const RipResult result = ripper.RipBrowserProfiles(chosen);
    for (const Status& skipped : result.skipped)
        CliDatabase::Fail(err, skipped.message());
    // Nothing was read: the database stays as it was. Otherwise the profiles read are saved,
    // and the ones that could not be read were named above.
    if (!result.status || result.skipped.size() == chosen.size())
        return 1;
    return CliDatabase::SaveAndReport(doc, result.message, out, err);
}

} // namespace Cli
