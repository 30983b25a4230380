// A local HTTP server on 127.0.0.1 that records every connection and request it sees. Tests use
// it both as the stand-in website and as a trap that must stay untouched.
import http from "node:http";

/**
 * Starts the server. `routes` maps a request path to {status, type, body, cors}; anything else
 * answers 404. A route with `cors: false` answers without Access-Control-Allow-Origin, as a
 * plain static site does. The answer's `connections` counts TCP connections (a TLS attempt counts too)
 * and `requests` lists "METHOD /path" lines in order.
 */
export async function startRecordingServer({ port = 0, routes = {} } = {}) {
  const requests = [];
  let connections = 0;
  const server = http.createServer((request, response) => {
    requests.push(`${request.method} ${request.url}`);
    const route = routes[new URL(request.url, "http://127.0.0.1").pathname];
    if (!route) {
      response.writeHead(404, { "content-type": "text/plain" }).end("not found");
      return;
    }
    const headers = { "content-type": route.type ?? "application/json" };
    if (route.cors !== false) headers["access-control-allow-origin"] = "*";
    response.writeHead(route.status ?? 200, headers).end(route.body ?? "");
  });
  server.on("connection", () => {
    connections += 1;
  });
  await new Promise((resolve, reject) => {
    server.on("error", reject);
    server.listen(port, "127.0.0.1", resolve);
  });
  return {
    port: server.address().port,
    url: `http://127.0.0.1:${server.address().port}`,
    requests,
    get connections() {
      return connections;
    },
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}
