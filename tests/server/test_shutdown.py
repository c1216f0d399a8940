import signal
import subprocess
import sys
import textwrap

from serving import free_port, python_env, wait_until_listening


def test_run_returns_on_sigterm_and_the_process_exits_cleanly(tmp_path):
    port = free_port()
    script = tmp_path / "serve.py"
    script.write_text(textwrap.dedent(f"""
        import korvel
        server = korvel.WServer()
        server.set_server_configuration(
            ["serve", "--http-address", "127.0.0.1", "--http-port", "{port}", "--docroot", "."])
        resource = korvel.CallbackResource(lambda rq, rs: rs.write("up"))
        server.add_resource(resource, "/up")
        server.add_entry_point(korvel.EntryPointType.Application, korvel.WApplication, "/")
        server.run()
        print("stopped", server.is_running())
    """))
    env = python_env()
    process = subprocess.Popen([sys.executable, str(script)], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        wait_until_listening(port)
        process.send_signal(signal.SIGTERM)
        out, err = process.communicate(timeout=20)
    finally:
        process.kill()
    assert process.returncode == 0, err
    assert out.strip() == "stopped False"
