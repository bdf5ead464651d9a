"""Waiting on conditions and ending the helper processes the checks start (servers, compositors)."""

import subprocess
import time


def wait_for(condition, timeout=10.0, step=0.05):
    """Polls until the condition holds; returns its last value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(step)


def stop(process, timeout=10):
    """Asks a process to end, and ends it when it does not in time."""
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
