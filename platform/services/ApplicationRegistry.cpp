#include "services/ApplicationRegistry.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <memory>

#include "base/Log.h"

namespace services {

namespace {

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using AppInfoPtr = std::unique_ptr<GAppInfo, ObjectUnref>;
using FilePtr = std::unique_ptr<GFile, ObjectUnref>;

std::string contentTypeOf(const std::string& mimeType)
{
    gchar* type = g_content_type_from_mime_type(mimeType.c_str());
    std::string result = type ? type : mimeType;
    g_free(type);
    return result;
}

}  // namespace

ApplicationRegistry& ApplicationRegistry::shared()
{
    static ApplicationRegistry instance;
    return instance;
}

ApplicationRegistry::ApplicationRegistry() : Service("ApplicationRegistry") {}

std::vector<ApplicationInfo> ApplicationRegistry::applicationsForMimeType(const std::string& mimeType) const
{
    std::vector<ApplicationInfo> applications;
    GList* all = g_app_info_get_all_for_type(contentTypeOf(mimeType).c_str());
    for (GList* item = all; item; item = item->next) {
        auto* info = G_APP_INFO(item->data);
        if (!g_app_info_should_show(info))
            continue;
        const char* id = g_app_info_get_id(info);
        const char* name = g_app_info_get_display_name(info);
        applications.push_back({id ? id : "", name ? name : (id ? id : "")});
    }
    g_list_free_full(all, g_object_unref);
    return applications;
}

bool ApplicationRegistry::openFile(const std::string& applicationIdentifier, const std::filesystem::path& file,
                                   const std::map<std::string, std::string>& annotation)
{
    Record handOff{"open-in", applicationIdentifier, annotation};
    handOff.fields["file"] = file.string();
    const AppInfoPtr info(G_APP_INFO(g_desktop_app_info_new(applicationIdentifier.c_str())));
    if (!info) {
        base::log("No desktop entry %@ to open %@ with", applicationIdentifier, file.string());
        handOff.fields["opened"] = "0";
        recordAlways(std::move(handOff));
        return false;
    }
    const FilePtr target(g_file_new_for_path(file.c_str()));
    GList files{target.get(), nullptr, nullptr};
    GError* error = nullptr;
    const bool launched = g_app_info_launch(info.get(), &files, nullptr, &error);
    if (!launched) {
        base::log("Could not open %@ with %@: %@", file.string(), applicationIdentifier,
                  std::string(error ? error->message : ""));
        g_clear_error(&error);
    }
    handOff.fields["opened"] = launched ? "1" : "0";
    recordAlways(std::move(handOff));
    return launched;
}

}  // namespace services
