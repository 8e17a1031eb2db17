#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace core {

// Who runs Quibex, as far as the trust in our files needs it.
struct Account {
    uid_t uid = 0;
    // The user's own private group: named as the user, with no other member (user private
    // groups, with umask 002); none when the user has no such group.
    std::optional<gid_t> privateGroup;
};

// The account of this process, from the user and group databases.
Account AccountOfThisProcess();

// Why a file or folder with that status is not the account's alone, as the end of a sentence
// about it ("belongs to ..."); none when it belongs to the account or to root and no one else
// may write it. Others (of its group or not) may write a folder only with the sticky bit
// keeping them off what is ours in it; else the group may write only when it is the account's
// private group.
std::optional<std::string> WhyNotOwn(const struct stat& status, const Account& account);

// Why the file at path, or the folder that holds it (not the folders above), could hold what
// another user put there: which of the two and why. None when both are the user's alone; a file
// or folder that does not exist yet is nobody's, and one that cannot be looked at, or is no
// regular file, is left to its reader, whose report names its kind. A link is followed to the
// end of its chain, whose folder is judged too; the end of a dangling chain is the caller's to
// pass.
std::optional<std::string> WhyNotOwnFile(const std::filesystem::path& path,
                                         const Account& account);
// The same for this process's account.
std::optional<std::string> WhyNotOwnFile(const std::filesystem::path& path);

} // namespace core
