/* The floor: the least a GTK 4 + WebKitGTK 6.0 viewer can do. One window of the viewer's size
 * with one web view that loads a static page (already rendered HTML and its stylesheet).
 *
 *   floor URI [--stay] [--tuned] [--preload]
 *
 * --tuned     the viewer's own settings on a machine without a GPU: GTK draws with cairo, WebKit
 *             never composites in hardware, and WebGL, WebAudio and media are off.
 * --preload   the web process is started first (about:blank); only then is URI loaded, so
 *             "trace-stage load" times the document's load alone, as the viewer's open is.
 *
 * stderr, one line each (times in ms since the process started):
 *   trace <ms> window-shown
 *   trace <ms> loaded        (load-finished)
 *   trace <ms> laid-out      (after a forced layout of the loaded page)
 *   trace-stage load <ms from load_uri to load-finished>
 * Without --stay the program quits after "laid-out"; with it, it stays for memory readings. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>
#include <webkit/webkit.h>

static double boottime_ms(void)
{
    struct timespec now;
    clock_gettime(CLOCK_BOOTTIME, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

/* Milliseconds since the process started, measured like the viewer's trace: the start time from
 * /proc (clock-tick resolution) on the boot-time clock. */
static double ms_since_start(void)
{
    static double origin = -1;
    if (origin < 0) {
        char line[1024] = "";
        FILE *stat = fopen("/proc/self/stat", "r");
        if (stat && fgets(line, sizeof line, stat)) {
            const char *field = strrchr(line, ')');
            for (int index = 2; field && index < 22; index++) {
                field = strchr(field + 1, ' ');
            }
            origin = field ? strtod(field + 1, NULL) * 1e3 / sysconf(_SC_CLK_TCK) : boottime_ms();
        } else {
            origin = boottime_ms();
        }
        if (stat)
            fclose(stat);
    }
    return boottime_ms() - origin;
}

static void mark(const char *name)
{
    fprintf(stderr, "trace %.3f %s\n", ms_since_start(), name);
}

static gboolean stay;
static gboolean tuned;
static gboolean preload;
static gboolean preloaded;
static const char *document_uri;
static double load_started;

static void on_laid_out(GObject *view, GAsyncResult *result, gpointer app)
{
    GError *error = NULL;
    JSCValue *value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (value)
        g_object_unref(value);
    if (error) {
        fprintf(stderr, "floor: %s\n", error->message);
        g_error_free(error);
    }
    mark("laid-out");
    if (!stay)
        g_application_quit(G_APPLICATION(app));
}

static void on_load_changed(WebKitWebView *view, WebKitLoadEvent event, gpointer app)
{
    if (event != WEBKIT_LOAD_FINISHED)
        return;
    if (preload && !preloaded) {
        /* The web process is up and idle: now the document itself. */
        preloaded = TRUE;
        mark("preloaded");
        load_started = ms_since_start();
        webkit_web_view_load_uri(view, document_uri);
        return;
    }
    mark("loaded");
    fprintf(stderr, "trace-stage load %.3f\n", ms_since_start() - load_started);
    /* Reading a layout property forces style and layout of the whole document. */
    const char *script = "document.body.getBoundingClientRect().height";
    webkit_web_view_evaluate_javascript(view, script, -1, NULL, NULL, NULL, on_laid_out, app);
}

static GtkWidget *new_view(void)
{
    if (!tuned)
        return webkit_web_view_new();
    WebKitSettings *settings = webkit_settings_new();
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_webgl(settings, FALSE);
    webkit_settings_set_enable_webaudio(settings, FALSE);
    webkit_settings_set_enable_media(settings, FALSE);
    GtkWidget *view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", settings, NULL));
    g_object_unref(settings);
    return view;
}

static void on_activate(GtkApplication *app, gpointer uri)
{
    GtkWidget *window = gtk_application_window_new(app);
    gtk_window_set_title(GTK_WINDOW(window), "floor");
    gtk_window_set_default_size(GTK_WINDOW(window), 1000, 800);
    GtkWidget *view = new_view();
    gtk_window_set_child(GTK_WINDOW(window), view);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), app);
    gtk_window_present(GTK_WINDOW(window));
    mark("window-shown");
    load_started = ms_since_start();
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), preload ? "about:blank" : (const char *)uri);
}

int main(int argc, char **argv)
{
    mark("start");
    if (argc < 2) {
        fprintf(stderr, "usage: floor URI [--stay] [--tuned] [--preload]\n");
        return 2;
    }
    document_uri = argv[1];
    for (int i = 2; i < argc; i++) {
        if (strcmp(argv[i], "--stay") == 0)
            stay = TRUE;
        else if (strcmp(argv[i], "--tuned") == 0)
            tuned = TRUE;
        else if (strcmp(argv[i], "--preload") == 0)
            preload = TRUE;
        else {
            fprintf(stderr, "floor: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    /* Before GTK starts, and only where the user has not chosen a renderer (as the viewer does). */
    if (tuned)
        g_setenv("GSK_RENDERER", "cairo", FALSE);
    GtkApplication *app = gtk_application_new(NULL, G_APPLICATION_NON_UNIQUE);
    g_signal_connect(app, "activate", G_CALLBACK(on_activate), argv[1]);
    int status = g_application_run(G_APPLICATION(app), 1, argv);
    g_object_unref(app);
    return status;
}
