#include "FileTrust.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace core {

Account AccountOfThisProcess() {
    Account account;
    account.uid = ::geteuid();
    const passwd* user = ::getpwuid(account.uid);
    if (!user || !user->pw_name)
        return account;
    const std::string name = user->pw_name;
    const gid_t primary = user->pw_gid;
    const group* own = ::getgrnam(name.c_str());
    if (!own)
        return account;
    bool listed = false;
    for (char** member = own->gr_mem; member && *member; ++member) {
        if (name != *member)
            return account;
        listed = true;
    }
    if (own->gr_gid == primary || listed)
        account.privateGroup = own->gr_gid;
    return account;
}

std::optional<std::string> WhyNotOwn(const struct stat& status, const Account& account) {
    if (status.st_uid != account.uid && status.st_uid != 0)
        return "belongs to another user (uid " + std::to_string(status.st_uid) + ")";
    // In a folder with the sticky bit the others, of its group or not, may add names but not
    // replace or remove ours; a name they add is theirs, and refused as such.
    if (S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX))
        return std::nullopt;
    if (status.st_mode & S_IWOTH)
        return std::string("may be written by every user");
    if ((status.st_mode & S_IWGRP) && status.st_gid != account.privateGroup)
        return "may be written by the group with id " + std::to_string(status.st_gid) +
               ", which is not the user's own";
    return std::nullopt;
}

namespace {

std::optional<std::string> WhyNotOwnHere(const std::filesystem::path& path,
                                         const Account& account) {
    const std::filesystem::path folder =
        path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    struct stat status {};
    if (::stat(folder.c_str(), &status) == 0)
        if (const auto why = WhyNotOwn(status, account))
            return "its folder " + folder.string() + " " + *why;
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        if (const auto why = WhyNotOwn(status, account))
            return "it " + *why;
    return std::nullopt;
}

} // namespace

std::optional<std::string> WhyNotOwnFile(const std::filesystem::path& path,
                                         const Account& account) {
    if (auto why = WhyNotOwnHere(path, account))
        return why;
    // Through links: what is read and replaced is the end of the chain, in its own folder.
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    if (!error && target != path)
        return WhyNotOwnHere(target, account);
    return std::nullopt;
}

std::optional<std::string> WhyNotOwnFile(const std::filesystem::path& path) {
    // The user and group databases are asked only when the group may write: the private group
    // can only turn a refusal into trust, and every start judges its files.
    auto why = WhyNotOwnFile(path, Account{::geteuid(), std::nullopt});
    if (why)
        why = WhyNotOwnFile(path, AccountOfThisProcess());
    return why;
}

} // namespace core
