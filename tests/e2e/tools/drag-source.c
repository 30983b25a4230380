/* A tiny GTK 4 window that offers the files named on its command line as a drag source.
 * The end-to-end tests drag from it onto the viewer with xdotool, because xdotool alone cannot
 * carry files. It prints "ready" once its window is mapped and "end" when the drag has ended,
 * then quits. */
#include <gtk/gtk.h>
#include <stdio.h>

static GdkContentProvider *prepare(GtkDragSource *source, double x, double y, gpointer files) {
  (void)source;
  (void)x;
  (void)y;
  GPtrArray *array = files;
  GdkFileList *list = gdk_file_list_new_from_array((GFile **)array->pdata, array->len);
  GdkContentProvider *provider = gdk_content_provider_new_typed(GDK_TYPE_FILE_LIST, list);
  g_boxed_free(GDK_TYPE_FILE_LIST, list);
  return provider;
}

static void drag_end(GtkDragSource *source, GdkDrag *drag, gboolean delete_data, gpointer app) {
  (void)source;
  (void)drag;
  (void)delete_data;
  printf("end\n");
  fflush(stdout);
  g_application_quit(G_APPLICATION(app));
}

static void mapped(GtkWidget *window, gpointer data) {
  (void)window;
  (void)data;
  printf("ready\n");
  fflush(stdout);
}

static void activate(GtkApplication *app, gpointer files) {
  GtkWidget *window = gtk_application_window_new(app);
  gtk_window_set_title(GTK_WINDOW(window), "drag-source-helper");
  gtk_window_set_default_size(GTK_WINDOW(window), 200, 200);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  GtkWidget *label = gtk_label_new("drag me");
  gtk_widget_set_hexpand(label, TRUE);
  gtk_widget_set_vexpand(label, TRUE);
  GtkDragSource *source = gtk_drag_source_new();
  gtk_drag_source_set_actions(source, GDK_ACTION_COPY);
  g_signal_connect(source, "prepare", G_CALLBACK(prepare), files);
  g_signal_connect(source, "drag-end", G_CALLBACK(drag_end), app);
  gtk_widget_add_controller(label, GTK_EVENT_CONTROLLER(source));
  gtk_window_set_child(GTK_WINDOW(window), label);
  g_signal_connect(window, "map", G_CALLBACK(mapped), NULL);
  gtk_window_present(GTK_WINDOW(window));
}

int main(int argc, char **argv) {
  GPtrArray *files = g_ptr_array_new_with_free_func(g_object_unref);
  for (int i = 1; i < argc; i++) g_ptr_array_add(files, g_file_new_for_path(argv[i]));
  GtkApplication *app = gtk_application_new(NULL, G_APPLICATION_NON_UNIQUE);
  g_signal_connect(app, "activate", G_CALLBACK(activate), files);
  char *no_args[] = {argv[0], NULL};
  int status = g_application_run(G_APPLICATION(app), 1, no_args);
  g_object_unref(app);
  g_ptr_array_unref(files);
  return status;
}
