"""A real screen reader for scripted checks: Orca with settings of its own, on a private display.

    with ScreenReader(x) as orca:       # x: a running xserver.Xvfb
        ...start a program on x.display, press keys...
        orca.wait_for_speech(lambda said: "New Game push button." in said)
        orca.spoken()                   # every utterance so far

A small window manager (openbox) manages the display, as on a desktop; speech-dispatcher runs with
a configuration of its own whose only output module appends every text it is given to a file, so
`spoken()` lists exactly what Orca sent to speech, in order. Orca runs with its own preferences
folder and home, so neither the user's settings nor another Orca on the machine play a part.
Everything is stopped again on leaving the `with`.
"""

import json
import os
import shutil
import signal
import subprocess
import tempfile

from waiting import wait_for

HERE = os.path.dirname(os.path.abspath(__file__))

# The end of one utterance in the capture file: a character no speech ever contains.
RECORD_END = "\x1e"

# What the checks rely on, pinned to Orca 43's defaults for speech (braille and sounds off, as
# nothing here can show or play them); the rest is Orca's default too. Key echo stays on, as for
# most players, so the transcript also shows the keys typed.
ORCA_SETTINGS = {
    "speechServerFactory": "speechdispatcherfactory",
    "enableSpeech": True,
    "enableBraille": False,
    "enableSound": False,
    "enableKeyEcho": True,
    "enableEchoByCharacter": False,
    "enableEchoByWord": False,
    "speechVerbosityLevel": 1,
    "verbalizePunctuationStyle": 1,
    "enableTutorialMessages": False,
    "presentToolTips": False,
    "onlySpeakDisplayedText": False,
    "speakDescription": True,
    "enableMnemonicSpeaking": False,
    "enablePositionSpeaking": False,
}


class Failed(Exception):
    """A part of the screen reader's chain did not start; the check fails and says why."""


class ScreenReader:
    def __init__(self, x, debug_log=None):
        self.x = x
        self.debug_log = debug_log
        self.dir = None
        self.processes = []
        self.capture = None

    # ---- set-up -----------------------------------------------------------------------------

    def __enter__(self):
        for tool in ("openbox", "speech-dispatcher", "orca"):
            if shutil.which(tool) is None:
                raise Failed("%s is not installed (scripts/install-deps installs it)" % tool)
        self.dir = tempfile.mkdtemp(prefix="zintok-orca-")
        try:
            self._start_window_manager()
            self._start_speech()
            self._start_orca()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _env(self):
        env = self.x.env()
        home = os.path.join(self.dir, "home")
        for name, sub in (("HOME", ""), ("XDG_CONFIG_HOME", ".config"),
                          ("XDG_DATA_HOME", ".local/share"), ("XDG_CACHE_HOME", ".cache")):
            env[name] = os.path.join(home, sub) if sub else home
            os.makedirs(env[name], exist_ok=True)
        env["SPEECHD_ADDRESS"] = "unix_socket:" + os.path.join(self.dir, "speechd.sock")
        env["GSETTINGS_BACKEND"] = "memory"  # no desktop settings service to write to
        return env

    def _spawn(self, argv, log_name, env=None):
        log = open(os.path.join(self.dir, log_name), "wb")
        p = subprocess.Popen(argv, env=env or self._env(), stdout=log, stderr=subprocess.STDOUT,
                             stdin=subprocess.DEVNULL, start_new_session=True)
        log.close()
        self.processes.append(p)
        return p

    def _start_window_manager(self):
        ready = os.path.join(self.dir, "wm-ready")
        wm = self._spawn(["openbox", "--sm-disable", "--startup", "touch " + ready], "openbox.log")
        if not wait_for(lambda: os.path.exists(ready) or wm.poll() is not None, 30) or \
                not os.path.exists(ready):
            raise Failed("openbox did not start: " + self.log("openbox.log"))

    def _start_speech(self):
        conf = os.path.join(self.dir, "speechd")
        os.makedirs(os.path.join(conf, "modules"))
        self.capture = os.path.join(self.dir, "spoken.txt")
        open(self.capture, "wb").close()
        system = "/etc/speech-dispatcher/speechd.conf"
        # The system's text processing (symbol names and the like), then our one output module.
        kept = []
        with open(system, encoding="utf-8") as f:
            for line in f:
                word = line.split(None, 1)[0] if line.strip() else ""
                if word in ("SymbolsPreproc", "SymbolsPreprocFile", "DefaultVolume"):
                    kept.append(line.rstrip("\n"))
        with open(os.path.join(conf, "speechd.conf"), "w", encoding="utf-8") as f:
            f.write("\n".join(kept) + "\n")
            f.write('LogLevel 3\nLogDir "%s"\n' % self.dir)
            f.write('AddModule "capture" "sd_generic" "capture.conf"\n')
            # The module must open a sound device, though it never plays: ALSA's null device.
            f.write('DefaultModule capture\nDefaultLanguage "en"\n')
            f.write('AudioOutputMethod "alsa"\nAudioALSADevice "null"\n')
        with open(os.path.join(conf, "modules", "capture.conf"), "w", encoding="utf-8") as f:
            # Run by the module through sh -c with the text in single quotes; one record each.
            f.write('GenericExecuteSynth "printf \'%%s\\\\036\' \\\'$DATA\\\' >> %s"\n' % self.capture)
            # Whole utterances: no sentence splitting (at a byte no text holds).
            f.write('GenericMaxChunkLength 100000\nGenericDelimiters "\x1f"\n')
            f.write('GenericLanguage "en" "en" "utf-8"\nAddVoice "en" "MALE1" "capture"\n')
            f.write('DefaultVoice "capture"\n')
        socket = os.path.join(self.dir, "speechd.sock")
        speechd = self._spawn(["speech-dispatcher", "--run-single", "--timeout", "0",
                               "--config-dir", conf, "--communication-method", "unix_socket",
                               "--socket-path", socket, "--log-dir", self.dir,
                               "--pid-file", os.path.join(self.dir, "speechd.pid")],
                              "speechd.out")
        if not wait_for(lambda: os.path.exists(socket) or speechd.poll() is not None, 30) or \
                not os.path.exists(socket):
            raise Failed("speech-dispatcher did not start: " + self.log("speechd.out"))

    def _start_orca(self):
        prefs = os.path.join(self.dir, "orca")
        os.makedirs(prefs)
        settings = {"general": dict(ORCA_SETTINGS), "pronunciations": {}, "keybindings": {},
                    "profiles": {"default": {"profile": ["Default", "default"],
                                             "pronunciations": {}, "keybindings": {}}}}
        with open(os.path.join(prefs, "user-settings.conf"), "w", encoding="utf-8") as f:
            json.dump(settings, f, indent=1)
        # The interpreter Orca is packaged for, whatever python3 comes first on the path.
        argv = ["/usr/bin/python3", os.path.join(HERE, "run_orca.py"), "--user-prefs", prefs]
        if self.debug_log:
            argv += ["--debug-file", self.debug_log]
        self.orca = self._spawn(argv, "orca.log")
        if not self.wait_for_speech(lambda said: "Screen reader on." in said, 60):
            raise Failed("Orca never said that it is on: %r; %s" % (self.spoken(),
                                                                     self.log("orca.log")))

    def __exit__(self, *exc):
        for p in reversed(self.processes):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
                try:
                    p.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    os.killpg(p.pid, signal.SIGKILL)
                    p.wait()
        if self.dir is not None:
            shutil.rmtree(self.dir, ignore_errors=True)
        return False

    # ---- what was said ----------------------------------------------------------------------

    def log(self, name):
        try:
            with open(os.path.join(self.dir, name), encoding="utf-8", errors="replace") as f:
                return f.read()[-3000:]
        except OSError:
            return "(no %s)" % name

    def spoken(self):
        """Every utterance so far, in order."""
        with open(self.capture, encoding="utf-8", errors="replace") as f:
            data = f.read()
        return [u.strip() for u in data.split(RECORD_END)[:-1]]

    def wait_for_speech(self, condition, timeout=20.0):
        """Waits until condition(every utterance so far) holds; returns the utterances, or None."""
        said = []

        def check():
            said[:] = self.spoken()
            return condition(said)

        return said if wait_for(check, timeout) else None
