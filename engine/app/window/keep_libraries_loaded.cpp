#include "engine/app/window/keep_libraries_loaded.h"

#include <dlfcn.h>
#include <link.h>

namespace eng {

void keep_libraries_loaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // The executable and the vDSO have no file name to open.
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

}  // namespace eng
