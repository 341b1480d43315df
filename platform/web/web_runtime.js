// The game's side of the page (linked in before the compiled module): persistent storage, the page's query
// (scripted runs), the script result, the first frame, sound on the first touch and the phone's keyboard.
// The page shell (index.html) may set Module.canvas, Module.setStatus and Module.onQuintaroEvent first.
(function () {
  var params = new URLSearchParams(location.search);
  var DATA_DIR = "/quintaro";
  var SCRIPT_DIR = "/scripts";

  // --- arguments: ?script=URL&seed=N&set=key=value (set may repeat) ---
  var args = [];
  var scriptUrl = params.get("script");
  var scriptPath = "";
  if (scriptUrl) {
    var name = decodeURIComponent(new URL(scriptUrl, location.href).pathname.split("/").pop() || "run.script");
    scriptPath = SCRIPT_DIR + "/" + name.replace(/[^A-Za-z0-9._-]/g, "_");
    args.push("--script", scriptPath);
  }
  var seed = params.get("seed");
  if (seed !== null) args.push("--seed", seed);
  params.getAll("set").forEach(function (kv) { args.push("--set", kv); });
  Module.arguments = (Module.arguments || []).concat(args);

  function event(name, detail) {
    if (Module.onQuintaroEvent) Module.onQuintaroEvent(name, detail);
  }

  // --- storage: the data folder lives in IndexedDB; every commit is written through soon after ---
  var syncing = false, again = false, timer = 0;
  function syncNow() {
    if (timer) { clearTimeout(timer); timer = 0; }
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error("storage: cannot write to the browser's storage: " + err);
      else {
        window.quintaroLastSave = performance.now();
        event("saved");
      }
      if (again) { again = false; syncNow(); }
    });
  }
  // Bursts of commits (a win pays, the balance and the statistics change) share one write, at most 150 ms
  // after the first of them.
  Module.quintaroScheduleSync = function () {
    window.quintaroLastCommit = performance.now();
    if (!timer) timer = setTimeout(syncNow, 150);
  };
  Module.quintaroSyncNow = syncNow;
  addEventListener("pagehide", syncNow);
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") syncNow();
  });
  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().then(function (granted) {
      if (!granted) console.log("storage: the browser keeps the right to clear this game's storage");
    }, function () {});
  }

  Module.preRun = (Module.preRun || []).concat(function () {
    FS.mkdir(DATA_DIR);
    FS.mount(IDBFS, {}, DATA_DIR);
    addRunDependency("quintaro-storage");
    FS.syncfs(true, function (err) {
      if (err) console.error("storage: cannot read the browser's storage (" + err + "); starting fresh");
      removeRunDependency("quintaro-storage");
    });
    if (scriptUrl) {
      FS.mkdir(SCRIPT_DIR);
      addRunDependency("quintaro-script");
      // The script may come from another origin on this machine (CORS); it is only ever read as text by the
      // game's own script language.
      fetch(scriptUrl, { cache: "no-store", credentials: "omit" })
        .then(function (r) {
          if (!r.ok) throw new Error("HTTP status " + r.status);
          return r.text();
        })
        // An unreadable script leaves no file behind, so the run fails to load instead of passing empty.
        .then(function (text) { FS.writeFile(scriptPath, text); }, function (err) {
          Module.quintaroScriptLoadError = scriptUrl + ": cannot fetch the script (" + err.message + ")";
        })
        .then(function () { removeRunDependency("quintaro-script"); });
    }
  });

  // --- the scripted run's outcome ---
  var lastFailure = "";
  var printErr = Module.printErr || function (text) { console.error(text); };
  Module.printErr = function (text) {
    if (/:\d+: expected /.test(text)) lastFailure = text;
    printErr(text);
  };
  var reported = false;
  Module.quintaroScriptDone = function (status, failure) {
    if (reported) return;
    reported = true;
    var why = Module.quintaroScriptLoadError || failure || lastFailure || "the run ended with status " + status;
    var result = status === 0 ? "PASS" : "FAIL " + why;
    window.quintaroResult = result;
    document.title = result;
    // The title is the result from now on: nothing the game does later may change it.
    try {
      Object.defineProperty(document, "title", { configurable: true, get: function () { return result; }, set: function () {} });
    } catch (e) {}
    console.log(result);
    syncNow();
    event("script-done", result);
  };

  Module.quintaroFirstFrame = function () {
    var ms = performance.now();
    window.quintaroFirstFrame = ms;
    console.log("first-frame " + ms.toFixed(1));
    event("first-frame", ms);
  };
  Module.quintaroQuit = function () { syncNow(); event("quit"); };

  // --- sound starts with the first touch, click or key (the browser's rule); the touch still reaches the game ---
  function unlockAudio() {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === "suspended") sdl.audioContext.resume();
    if (!sdl || !sdl.audioContext || sdl.audioContext.state === "running") {
      ["pointerdown", "touchend", "keydown"].forEach(function (t) { removeEventListener(t, unlockAudio, true); });
    }
  }
  ["pointerdown", "touchend", "keydown"].forEach(function (t) {
    addEventListener(t, unlockAudio, { capture: true, passive: true });
  });

  // --- a hidden text field raises the phone's keyboard while the game edits a number ---
  var field = null, lastKey = 0;
  Module.quintaroKeyboard = function (on) {
    if (!field) {
      field = document.createElement("input");
      field.type = "text";
      field.setAttribute("inputmode", "numeric");
      field.setAttribute("autocomplete", "off");
      field.setAttribute("aria-hidden", "true");
      field.style.cssText = "position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;border:0;padding:0;";
      // Desktop keys reach the game through SDL's own key handlers; only a soft keyboard's typing, which comes
      // without key events, is handed over from the field.
      field.addEventListener("keydown", function () { lastKey = performance.now(); });
      field.addEventListener("input", function (e) {
        var fromKeys = performance.now() - lastKey < 100;
        if (!fromKeys) {
          if (e.inputType === "deleteContentBackward") Module._quintaro_web_backspace();
          else if (e.data) {
            var n = lengthBytesUTF8(e.data) + 1, p = Module._malloc(n);
            stringToUTF8(e.data, p, n);
            Module._quintaro_web_text(p);
            Module._free(p);
          }
        }
        field.value = "";
      });
      document.body.appendChild(field);
    }
    if (on) field.focus({ preventScroll: true });
    else field.blur();
  };
})();

// --- sharing: the browser's share sheet with the picture and the message where it has one, else a download ---
(function () {
  function pictureFile(path) {
    var bytes = FS.readFile(path);
    return new File([bytes], path.split("/").pop() || "quintaro.png", { type: "image/png" });
  }
  Module.quintaroShare = function (path, subject, text) {
    if (!navigator.share || !navigator.canShare) return 0;
    var file;
    try { file = pictureFile(path); } catch (e) { return 0; }
    var data = { files: [file], title: subject, text: text };
    if (!navigator.canShare(data)) return 0;
    navigator.share(data).catch(function (err) {
      if (err && err.name !== "AbortError") console.error("share: " + err.message);
    });
    return 1;
  };
  Module.quintaroDownload = function (path) {
    var file;
    try { file = pictureFile(path); } catch (e) { console.error("share: no picture at " + path); return; }
    var a = document.createElement("a");
    a.href = URL.createObjectURL(file);
    a.download = "quintaro.png";
    document.body.appendChild(a);
    a.click();
    setTimeout(function () { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
  };
})();
