"""Shared by the scripted checks: a failed check is printed and remembered, and the run goes on."""

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)
    return condition
