/*
 * Installs a D-Bus filter that inspects open requests addressed to this application's object path.
 * When URLs have to go, it passes on a copy of the message with a shorter first argument;
 * everything else continues as it came. A request that loses all its URLs is still delivered, with
 * an empty list.
 */
#include "open_request_filter.h"

#include <string>
#include <vector>

#include "file_url.h"

namespace orvelle::platform {
namespace {

// Both interfaces carry the URLs first: org.gtk.Application.Open (as, s, a{sv}) from a second
// launch, org.freedesktop.Application.Open (as, a{sv}) from a desktop launcher.
bool is_open_request(GDBusMessage* message, const char* object_path) {
  const char* interface = g_dbus_message_get_interface(message);
  return g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL &&
         (g_strcmp0(interface, "org.gtk.Application") == 0 ||
          g_strcmp0(interface, "org.freedesktop.Application") == 0) &&
         g_strcmp0(g_dbus_message_get_member(message), "Open") == 0 &&
         g_strcmp0(g_dbus_message_get_path(message), object_path) == 0;
}

std::vector<std::string> uris_of(GVariant* body) {
  GVariant* list = g_variant_get_child_value(body, 0);
  gsize count = 0;
  const char** raw = g_variant_get_strv(list, &count);
  std::vector<std::string> uris(raw, raw + count);
  // Only the array is freed: its strings belong to the variant, which is why they are copied
  // before the list is released.
  g_free(raw);
  g_variant_unref(list);
  return uris;
}

// The same arguments with `uris` in place of the first.
GVariant* with_uris(GVariant* body, const std::vector<std::string>& uris) {
  std::vector<const char*> strv;
  for (const std::string& uri : uris) strv.push_back(uri.c_str());
  std::vector<GVariant*> children{
      g_variant_new_strv(strv.data(), static_cast<gssize>(strv.size()))};
  for (gsize i = 1; i < g_variant_n_children(body); ++i) {
    children.push_back(g_variant_get_child_value(body, i));
  }
  GVariant* tuple = g_variant_new_tuple(children.data(), children.size());
  // The new string array at index 0 is floating and the tuple takes it over. The other children
  // came with references of their own, which the tuple does not consume, so they are released from
  // index 1 on.
  for (std::size_t i = 1; i < children.size(); ++i) g_variant_unref(children[i]);
  return tuple;
}

// Runs on GDBus' worker thread; it touches nothing but the message.
GDBusMessage* drop_other_hosts(GDBusConnection*, GDBusMessage* message, gboolean incoming,
                               gpointer object_path) {
  if (!incoming || !is_open_request(message, static_cast<const char*>(object_path))) {
    return message;
  }
  GVariant* body = g_dbus_message_get_body(message);
  // This check makes child 0 a string array, as uris_of requires; both "(assa{sv})" and
  // "(asa{sv})" pass.
  if (body == nullptr || !g_str_has_prefix(g_variant_get_type_string(body), "(as")) {
    return message;
  }
  const std::vector<std::string> uris = uris_of(body);
  const std::vector<std::string> kept = file_url::without_other_hosts(uris);
  if (kept.size() == uris.size()) return message;

  GDBusMessage* copy = g_dbus_message_copy(message, nullptr);
  if (copy == nullptr) return message;
  g_dbus_message_set_body(copy, with_uris(body, kept));
  // The filter owns the message it was given and must return one it owns, so the original is
  // released once the copy replaces it.
  g_object_unref(message);
  return copy;
}

}  // namespace

void filter_open_requests(GApplication* application) {
  GDBusConnection* bus = g_application_get_dbus_connection(application);
  const char* object_path = g_application_get_dbus_object_path(application);
  if (bus == nullptr || object_path == nullptr) return;
  // The filter keeps its own copy of the path, freed with g_free when the filter is removed.
  g_dbus_connection_add_filter(bus, drop_other_hosts, g_strdup(object_path), g_free);
}

}  // namespace orvelle::platform
