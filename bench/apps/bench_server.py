"""The server every korvel bench application runs: on loopback, the given port and worker
threads, with the current folder as its docroot."""

from korvel import EntryPointType, WServer


def bench_server(port: int, threads: int, entry_points, *options: str) -> WServer:
    """A server with an application entry point for each (path, factory) in entry_points;
    options are more of the server's command-line options."""
    server = WServer()
    server.set_server_configuration(
        ["korvel-bench", "--http-address", "127.0.0.1", "--http-port", str(port),
         "--docroot", ".", "--threads", str(threads), *options])
    for path, factory in entry_points:
        server.add_entry_point(EntryPointType.Application, factory, path)
    return server
