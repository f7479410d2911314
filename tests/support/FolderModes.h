#pragma once

namespace testsupport {

// Takes away the superuser's right to write where a folder's mode forbids it and leaves the
// owner's rights, with which it still reaches every folder it made, also under a private
// TMPDIR; a user without that right is left as they are. For a child process: it ends with
// status 99 when the rights cannot be changed.
void withoutOverridingFolderModes();

}  // namespace testsupport
