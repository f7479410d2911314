#include "support/FolderModes.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

void withoutOverridingFolderModes()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct rights[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, rights) != 0)
        _exit(99);
    auto& word = rights[CAP_TO_INDEX(CAP_DAC_OVERRIDE)];
    word.effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
    word.permitted &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
    if (syscall(SYS_capset, &header, rights) != 0)
        _exit(99);
}

}  // namespace testsupport
