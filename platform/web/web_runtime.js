// The game's side of the page (linked in before the compiled module): persistent storage and its quick
// mirror, one tab at a time, scripted runs on the test page, the script result, the first frame, the console,
// sound on the first touch and the phone's keyboard.
// The page shell (index.html) may set Module.canvas, Module.setStatus and Module.onQuintaroEvent first.
(function () {
  // --- scripted runs: only on the test page the test stage makes (a marker no link can add), only with a
  // script from the page's own origin, and over a data folder of their own. The player's page takes no
  // arguments from its address: a link must not set coins or settings. ---
  var testPage = !!document.querySelector('meta[name="quintaro-test-run"]');
  var params = new URLSearchParams(location.search);
  var DATA_DIR = testPage ? "/quintaro-test" : "/quintaro";
  var SCRIPT_DIR = "/scripts";
  var args = [];
  var scriptUrl = null, scriptPath = "";
  if (testPage) {
    args.push("--data-dir", DATA_DIR);
    if (params.get("script")) {
      var url = new URL(params.get("script"), location.href);
      var name = decodeURIComponent(url.pathname.split("/").pop() || "run.script");
      scriptPath = SCRIPT_DIR + "/" + name.replace(/[^A-Za-z0-9._-]/g, "_");
      args.push("--script", scriptPath);
      if (url.origin === location.origin) scriptUrl = url.href;
      // No file is written: the run fails to load with this reason.
      else Module.quintaroScriptLoadError = url.href + ": scripts are taken from this page's own origin only";
    }
    var seed = params.get("seed");
    if (seed !== null) args.push("--seed", seed);
    params.getAll("set").forEach(function (kv) { args.push("--set", kv); });
  } else if (["script", "set", "seed"].some(function (p) { return params.has(p); })) {
    console.log("page: scripted runs play on the test page only; this page ignores script, set and seed");
  }
  Module.arguments = (Module.arguments || []).concat(args);

  function event(name, detail) {
    if (Module.onQuintaroEvent) Module.onQuintaroEvent(name, detail);
  }

  // --- the console: game lines at log level, warnings and errors (tagged by the game) at theirs ---
  var lastFailure = "";
  Module.printErr = function (text) {
    if (/:\d+: expected /.test(text)) {
      lastFailure = text;
      console.error(text);
    } else if (/^error: /.test(text)) console.error(text);
    else if (/^warning: /.test(text)) console.warn(text);
    else console.log(text);
  };
  Module.print = function (text) { console.log(text); };

  // --- storage: the data folder lives in IndexedDB and is written through soon after each commit. That write
  // takes several steps the browser runs later, so every change is also kept at once in localStorage (the
  // mirror) until a write that holds it has finished; the next start applies what is left there. ---
  var MIRROR_KEY = "quintaro-unsaved:" + DATA_DIR;
  var mirror = { seq: 0, changes: {} };  // key -> [seq, "i" | "s" | "d", value]
  var stopped = false;  // another tab took over: this one writes nothing more
  var mirrorFailed = false;
  function loadMirror() {
    try {
      var m = JSON.parse(localStorage.getItem(MIRROR_KEY) || "null");
      if (m && typeof m.seq === "number" && m.changes && typeof m.changes === "object") mirror = m;
    } catch (e) {
      console.error("storage: the quick copy of the last changes is unreadable (" + e.message + "); it is dropped");
    }
  }
  function saveMirror() {
    try {
      if (Object.keys(mirror.changes).length) localStorage.setItem(MIRROR_KEY, JSON.stringify(mirror));
      else localStorage.removeItem(MIRROR_KEY);
    } catch (e) {
      // A partial mirror could bring an older value back over a newer one: better none.
      if (!mirrorFailed) console.error("storage: cannot keep a quick copy of the last change (" + e.message + ")");
      mirrorFailed = true;
      mirror.changes = {};
      try { localStorage.removeItem(MIRROR_KEY); } catch (e2) {}
    }
  }
  var persistAsked = false;
  Module.quintaroMirrorChange = function (key, kind, value) {
    if (stopped) return;
    mirror.seq += 1;
    mirror.changes[key] = [mirror.seq, kind, value];
    saveMirror();
    if (key === "coins" && !persistAsked) {
      persistAsked = true;
      askPersistence(true);
    }
  };
  Module.quintaroMirrorRestore = function () {
    var entries = Object.keys(mirror.changes).map(function (k) { return [k].concat(mirror.changes[k]); })
      .filter(function (e) { return Array.isArray(e) && typeof e[1] === "number"; })
      .sort(function (a, b) { return a[1] - b[1]; });
    if (!entries.length) return;
    console.log("storage: " + entries.length + " change(s) the last visit made just before it closed are restored");
    entries.forEach(function (e) {
      var key = e[0], kind = e[2], value = e[3];
      var ok = kind === "i" ? typeof value === "number" : kind === "s" ? typeof value === "string" : kind === "d";
      if (!ok) return;
      var put = function (s) {
        var n = lengthBytesUTF8(s) + 1, p = Module._malloc(n);
        stringToUTF8(s, p, n);
        return p;
      };
      var k = put(key), t = put(kind === "s" ? value : "");
      Module._quintaro_web_restore_pref(k, kind.charCodeAt(0), kind === "i" ? value : 0, t);
      Module._free(k);
      Module._free(t);
    });
  };

  var syncing = false, again = false, timer = 0, afterSync = [];
  function syncNow(done) {
    if (done) afterSync.push(done);
    if (timer) { clearTimeout(timer); timer = 0; }
    if (stopped || !storageReady) { afterSync.splice(0).forEach(function (f) { f(); }); return; }
    if (syncing) { again = true; return; }
    syncing = true;
    var upTo = mirror.seq;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error("storage: cannot write to the browser's storage: " + err);
      else {
        // What this write held is in IndexedDB now; later changes stay in the mirror.
        Object.keys(mirror.changes).forEach(function (k) { if (mirror.changes[k][0] <= upTo) delete mirror.changes[k]; });
        if (!stopped) saveMirror();
        window.quintaroLastSave = performance.now();
        event("saved");
      }
      if (again) { again = false; syncNow(); }
      else afterSync.splice(0).forEach(function (f) { f(); });
    });
  }
  // Bursts of commits (a win pays, the balance and the statistics change) share one write, at most 150 ms
  // after the first of them.
  Module.quintaroScheduleSync = function () {
    window.quintaroLastCommit = performance.now();
    if (!timer) timer = setTimeout(syncNow, 150);
  };
  Module.quintaroSyncNow = syncNow;
  addEventListener("pagehide", function () { syncNow(); });
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") syncNow();
  });

  // The browser may clear a site's storage when space runs short unless it grants persistence. Asked at start
  // and again when the coins first change (some browsers grant it only to a page in use); the player is told
  // once if it is refused.
  function askPersistence(tellIfRefused) {
    if (!navigator.storage || !navigator.storage.persist) return;
    navigator.storage.persist().then(function (granted) {
      if (granted) return;
      console.log("storage: the browser keeps the right to clear this game's storage");
      if (!tellIfRefused || testPage) return;
      try {
        if (localStorage.getItem("quintaro-told-storage")) return;
        localStorage.setItem("quintaro-told-storage", "1");
      } catch (e) { return; }
      event("storage-not-persistent");
    }, function () {});
  }
  askPersistence(false);

  // --- one tab at a time: the tab holding the lock owns the data folder; another shows a notice and may take
  // over (the first one then writes its last changes, lets go and shows the notice itself). ---
  var LOCK = "quintaro-wallet:" + DATA_DIR;
  var channel = "BroadcastChannel" in window ? new BroadcastChannel("quintaro-tabs") : null;
  var holding = false, letGo = null, onLock = null;
  function requestLock(steal) {
    navigator.locks.request(LOCK, steal ? { steal: true } : {}, function () {
      if (holding) return;  // an earlier request granted after a steal: this tab holds it already
      holding = true;
      event("tab-free");
      if (onLock) onLock();
      return new Promise(function (resolve) { letGo = resolve; });
    }).catch(function (err) {
      // Stolen by a tab that asked to play and got no answer (this one was frozen in the background).
      if (holding && !stopped) stopHere();
      else if (!holding) console.error("tabs: " + (err && err.message || err));
    });
  }
  function stopHere(then) {
    if (Module.pauseMainLoop) Module.pauseMainLoop();
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.suspend) sdl.audioContext.suspend();
    syncNow(function () {
      stopped = true;
      event("tab-taken");
      if (then) then();
    });
  }
  if (channel) {
    channel.onmessage = function (e) {
      if (!e.data || e.data.takeOver !== LOCK || !holding || stopped) return;
      stopHere(function () { if (letGo) letGo(); });
    };
  }
  Module.quintaroPlayHere = function () {
    if (channel) channel.postMessage({ takeOver: LOCK });
    // A tab that does not answer (frozen in the background) loses the lock anyway.
    setTimeout(function () { if (!holding) requestLock(true); }, 3000);
  };
  var haveLocks = !!(navigator.locks && navigator.locks.request);
  if (haveLocks) {
    requestLock(false);
    // A reload lets go of the old page's lock a moment late: say nothing unless the wait lasts.
    setTimeout(function () { if (!holding) event("another-tab"); }, 1000);
  }

  var storageReady = false;
  Module.preRun = (Module.preRun || []).concat(function () {
    FS.mkdir(DATA_DIR);
    FS.mount(IDBFS, {}, DATA_DIR);
    addRunDependency("quintaro-storage");
    var readStorage = function () {
      if (stopped) return;  // taken over before it started: this tab never starts the game
      loadMirror();
      FS.syncfs(true, function (err) {
        if (err) console.error("storage: cannot read the browser's storage (" + err + "); starting fresh");
        storageReady = true;
        removeRunDependency("quintaro-storage");
      });
    };
    if (!haveLocks || holding) readStorage();
    else onLock = readStorage;
    if (scriptUrl) {
      FS.mkdir(SCRIPT_DIR);
      addRunDependency("quintaro-script");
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
    if (sdl && sdl.audioContext && sdl.audioContext.state === "suspended" && !stopped) sdl.audioContext.resume();
    if (!sdl || !sdl.audioContext || sdl.audioContext.state === "running") {
      ["pointerdown", "touchend", "keydown"].forEach(function (t) { removeEventListener(t, unlockAudio, true); });
    }
  }
  ["pointerdown", "touchend", "keydown"].forEach(function (t) {
    addEventListener(t, unlockAudio, { capture: true, passive: true });
  });

  // --- a hidden text field raises the phone's keyboard while the game edits a number ---
  // A desktop key reaches the game through SDL's own key handlers (its keypress gives the text). A phone's
  // keyboard sends keydown 229 ("Unidentified") and then the text only in the field's input event, and an IME
  // composes in the field and commits once: those texts are handed to the game from here, each exactly once.
  var field = null, keyGivesText = false, keyGivesDelete = false, wanted = false, focusCheck = 0;
  function giveText(text) {
    if (!text) return;
    var n = lengthBytesUTF8(text) + 1, p = Module._malloc(n);
    stringToUTF8(text, p, n);
    Module._quintaro_web_text(p);
    Module._free(p);
  }
  function makeField() {
    field = document.createElement("input");
    field.type = "text";
    field.setAttribute("inputmode", "numeric");
    field.setAttribute("pattern", "[0-9]*");
    field.setAttribute("autocomplete", "off");
    field.setAttribute("aria-hidden", "true");
    field.style.cssText = "position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;border:0;padding:0;font-size:16px;";
    field.addEventListener("keydown", function (e) {
      var unidentified = e.isComposing || e.keyCode === 229 || e.key === "Unidentified" || e.key === "Process";
      keyGivesText = !unidentified && typeof e.key === "string" && e.key.length === 1;
      keyGivesDelete = !unidentified && e.key === "Backspace";
    });
    field.addEventListener("input", function (e) {
      // Composition text is taken once, when it is committed.
      if (e.isComposing || e.inputType === "insertCompositionText") return;
      if (e.inputType === "deleteContentBackward") {
        if (!keyGivesDelete) Module._quintaro_web_backspace();
      } else if (!keyGivesText) {
        giveText(e.data);
      }
      keyGivesText = keyGivesDelete = false;
      field.value = "";
    });
    field.addEventListener("compositionend", function (e) {
      giveText(e.data);
      keyGivesText = false;
      field.value = "";
    });
    document.body.appendChild(field);
  }
  Module.quintaroKeyboard = function (on) {
    if (!field) makeField();
    wanted = on;
    if (on) {
      if (document.activeElement !== field) field.focus({ preventScroll: true });
    } else field.blur();
  };
  // Phone browsers raise the keyboard only for a focus inside the touch's own handler: when the game took the
  // press as one on a text field, the release focuses the field at once; the game confirms on its next frame,
  // or the keyboard goes down again (the finger slid off the field).
  var pressOnField = false;
  Module.quintaroPressOnTextField = function () { pressOnField = true; };
  function released(e) {
    // A finger's release is taken at touchend, the event every phone browser lets raise the keyboard.
    if (e.type === "pointerup" && e.pointerType === "touch" && "ontouchend" in window) return;
    if (!pressOnField) return;
    pressOnField = false;
    if (!field) makeField();
    field.focus({ preventScroll: true });
    clearTimeout(focusCheck);
    focusCheck = setTimeout(function () { if (!wanted) field.blur(); }, 300);
  }
  addEventListener("pointerdown", function () { pressOnField = false; }, { capture: true, passive: true });
  addEventListener("touchend", released, { capture: true, passive: true });
  addEventListener("pointerup", released, { capture: true, passive: true });
})();

// --- pictures: decoded by the browser (createImageBitmap) in a worker beside the page (pictures.js), scaled there
// to the size they are shown at, a few at a time; the game makes them into textures once they are in
// (WebPictures.cpp) ---
(function () {
  var DECODING_AT_ONCE = 3;
  var pictures = new Map();  // "path@scale" -> {path, scale, state, w, h, opaque, bitmap}
  var queue = [];
  var decoding = 0;
  function key(path, scale) { return path + "@" + scale.toFixed(5); }

  // The file's size and whether it can have see-through pixels, from its header; null if it is neither a
  // PNG nor a JPEG the header of which reads.
  function header(b) {
    var dv = new DataView(b.buffer, b.byteOffset, b.byteLength), at;
    if (b.length > 33 && b[0] === 0x89 && b[1] === 0x50 && b[2] === 0x4e && b[3] === 0x47) {
      var type = b[25], opaque = type === 0 || type === 2 || type === 3;  // grey, colour, palette
      for (at = 8; opaque && at + 8 <= b.length; at += 12 + dv.getUint32(at)) {
        var chunk = String.fromCharCode(b[at + 4], b[at + 5], b[at + 6], b[at + 7]);
        if (chunk === "tRNS") opaque = false;
        if (chunk === "IDAT") break;
      }
      return { w: dv.getUint32(16), h: dv.getUint32(20), opaque: opaque, type: "image/png" };
    }
    if (b.length > 4 && b[0] === 0xff && b[1] === 0xd8) {
      for (at = 2; at + 9 < b.length && b[at] === 0xff;) {
        var marker = b[at + 1];
        if (marker === 0xff) { at += 1; continue; }  // fill byte
        if (marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc)
          return { w: dv.getUint16(at + 7), h: dv.getUint16(at + 5), opaque: true, type: "image/jpeg" };
        at += 2 + dv.getUint16(at + 2);
      }
    }
    return null;
  }

  // The decoding itself: in pictures.js, a worker beside the page (scaling a large picture takes the browser
  // a tenth of a second on a slow phone, on whatever thread asked), or here where there is no worker.
  var worker = null, workerJobs = new Map(), nextJob = 1;
  function inWorker(bytes, type, options) {
    if (worker === null) {
      try {
        worker = typeof Worker === "function" ? new Worker("pictures.js") : false;
      } catch (e) {
        worker = false;
      }
      if (worker) {
        worker.onmessage = function (e) {
          var job = workerJobs.get(e.data.id);
          workerJobs.delete(e.data.id);
          if (job) e.data.bitmap ? job.resolve(e.data.bitmap) : job.reject(new Error(e.data.error));
        };
        worker.onerror = function (e) {  // no worker after all: what it held is decoded here
          console.warn("pictures: no decoder beside the page (" + (e.message || "worker failed") + ")");
          worker = false;
          workerJobs.forEach(function (job) { job.resolve(createImageBitmap(job.blob, job.options)); });
          workerJobs.clear();
        };
      }
    }
    var blob = new Blob([bytes], { type: type });
    if (!worker) return createImageBitmap(blob, options);
    return new Promise(function (resolve, reject) {
      var id = nextJob++;
      workerJobs.set(id, { resolve: resolve, reject: reject, blob: blob, options: options });
      worker.postMessage({ id: id, bytes: bytes, type: type, width: options.resizeWidth, height: options.resizeHeight,
                           resize: options.resizeWidth !== undefined });
    });
  }

  function decode(k, p) {
    var bytes = null, head = null;
    try { bytes = FS.readFile(p.path); head = header(bytes); } catch (e) { head = null; }
    if (!head || !head.w || !head.h) { p.state = "failed"; return Promise.resolve(); }
    p.w = head.w; p.h = head.h; p.opaque = head.opaque;
    var sw = Math.max(1, Math.round(head.w * p.scale)), sh = Math.max(1, Math.round(head.h * p.scale));
    var options = { premultiplyAlpha: "none", colorSpaceConversion: "none" };
    if (sw !== head.w || sh !== head.h) {
      options.resizeWidth = sw; options.resizeHeight = sh; options.resizeQuality = "high";
    }
    return inWorker(bytes, head.type, options).then(function (bitmap) {
      if (pictures.get(k) !== p) { bitmap.close(); return; }  // asked again at another scale meanwhile
      p.bitmap = bitmap;
      p.state = "ready";
    }, function (err) {
      p.state = "failed";
      console.warn("picture " + p.path + " left to the game's own decoder: " + err.message);
    });
  }

  // Starts the next decode in a task of its own (reading the file is the page's work), up to three at once.
  var pumping = false;
  function pump() {
    if (pumping) return;
    pumping = true;
    setTimeout(function () {
      pumping = false;
      while (decoding < DECODING_AT_ONCE && queue.length) {
        var k = queue.shift(), p = pictures.get(k);
        if (!p || p.state !== "queued") continue;
        p.state = "decoding";
        ++decoding;
        decode(k, p).then(function () { --decoding; pump(); });
        break;
      }
      if (decoding < DECODING_AT_ONCE && queue.length) pump();
    }, 0);
  }

  function drop(k) {
    var p = pictures.get(k);
    if (p && p.bitmap) p.bitmap.close();
    pictures.delete(k);
  }

  // What the page's pictures went through (the browser tests read it): decoded by the browser, or by the
  // game inside a frame.
  var counts = window.quintaroPictureCounts = { byBrowser: 0, inFrame: 0, inFramePaths: [] };
  Module.quintaroPictures = {
    decodedHere: function (path) {
      counts.inFrame++;
      if (counts.inFramePaths.length < 20) counts.inFramePaths.push(path);
    },
    available: function () {
      return typeof createImageBitmap === "function" && typeof Blob === "function";
    },
    start: function (path, scale) {
      var k = key(path, scale);
      if (pictures.has(k)) return;
      pictures.forEach(function (p, other) { if (p.path === path) drop(other); });
      pictures.set(k, { path: path, scale: scale, state: "queued" });
      queue.push(k);
      pump();
    },
    // 0 not asked, 1 decoding, 2 ready, 3 failed
    state: function (path, scale) {
      var p = pictures.get(key(path, scale));
      if (!p) return 0;
      return p.state === "ready" ? 2 : p.state === "failed" ? 3 : 1;
    },
    ready: function (path, scale) {
      var p = pictures.get(key(path, scale));
      return p && p.state === "ready" ? p : null;
    },
    upload: function (path, scale, gl) {
      var k = key(path, scale), p = pictures.get(k);
      if (!p || p.state !== "ready") return false;
      try {
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, gl.RGBA, gl.UNSIGNED_BYTE, p.bitmap);
      } catch (e) {
        console.warn("picture " + path + ": " + e.message);
        p.bitmap.close();
        p.bitmap = null;
        p.state = "failed";  // the game decodes it itself
        return false;
      }
      drop(k);
      counts.byBrowser++;
      return true;
    },
  };
})();

// --- sound effects: decoded by the browser on its own threads (decodeAudioData, resampled to the device's
// rate) into the mixer's layout, interleaved stereo floats, and handed to the game (SdlAudio.cpp) ---
(function () {
  // 1 when the decode is under way (its end is reported either way), 0 when the game must decode it itself.
  Module.quintaroDecodeClip = function (id, path, rate) {
    var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    if (!Offline) return 0;
    var bytes, context;
    try {
      bytes = FS.readFile(path);
      context = new Offline(2, 1, rate);  // only decodes: it never renders
    } catch (e) {
      return 0;
    }
    function done(pcm, frames) {
      if (pcm) window.quintaroSoundsDecoded = (window.quintaroSoundsDecoded || 0) + 1;
      Module._quintaro_web_clip_decoded(id, pcm, frames);
    }
    context.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
      .then(function (buffer) {
        var frames = buffer.length, pcm = frames > 0 ? Module._malloc(frames * 8) : 0;
        if (!pcm) throw new Error("no memory for " + frames + " frames");
        var left = buffer.getChannelData(0), right = buffer.numberOfChannels > 1 ? buffer.getChannelData(1) : left;
        var out = HEAPF32.subarray(pcm >> 2, (pcm >> 2) + frames * 2);
        for (var i = 0; i < frames; ++i) { out[2 * i] = left[i]; out[2 * i + 1] = right[i]; }
        return [pcm, frames];
      }).then(function (got) { done(got[0], got[1]); }, function (err) {
        console.warn("sound " + path + " left to the game's own decoder: " + (err && err.message));
        done(0, 0);
      });
    return 1;
  };
})();

// --- the games' asset packages: each fetched when its game is first asked for (and all of them in the
// background once the home screen is up, so the whole game plays offline after one visit), its files written
// under /assets, and only then the game's scene built. The service worker keeps each as it passes. ---
(function () {
  var PREFETCH_AFTER_MS = 2000;  // after the first frame: the home screen's own start goes first
  var index = null;   // packages.json of the home package
  var state = {};     // package name -> "loading" | "ready" | "failed"
  var got = {};       // package name -> bytes so far
  var asked = null;   // the scene asked for while its packages are not all in

  function event(name, detail) {
    if (Module.onQuintaroEvent) Module.onQuintaroEvent(name, detail);
  }
  function packages() {
    if (!index) {
      try {
        index = JSON.parse(new TextDecoder().decode(FS.readFile("/assets/packages.json"))).packages;
      } catch (e) {
        console.error("asset packages: no index (" + e.message + "): every scene loads from the home package");
        index = [];
      }
    }
    return index;
  }
  function packagesOf(scene) {
    return packages().filter(function (p) { return p.scenes.indexOf(scene) >= 0; });
  }
  // The asked scene's download as the page shows it: bytes of its packages, the ones already in counted whole.
  function report() {
    if (!asked) return;
    var need = packagesOf(asked), total = 0, loaded = 0;
    need.forEach(function (p) {
      total += p.bytes;
      loaded += state[p.name] === "ready" ? p.bytes : (got[p.name] || 0);
    });
    var failed = need.some(function (p) { return state[p.name] === "failed"; });
    event(failed ? "package-failed" : "package-progress", { title: need[0].title, loaded: loaded, total: total });
  }
  // A file a task, so a slow phone's frames go on between them.
  function mount(p, bytes) {
    return p.files.reduce(function (before, f) {
      return before.then(function () {
        return new Promise(function (written) {
          setTimeout(function () {
            var file = "/assets/" + f.path;
            FS.mkdirTree(file.slice(0, file.lastIndexOf("/")));
            FS.writeFile(file, bytes.subarray(f.start, f.end));
            written();
          }, 0);
        });
      });
    }, Promise.resolve());
  }
  function load(p) {
    state[p.name] = "loading";
    got[p.name] = 0;
    return fetch(p.data).then(function (res) {
      if (!res.ok) throw new Error("HTTP status " + res.status);
      var reader = res.body.getReader(), chunks = [];
      function more() {
        return reader.read().then(function (r) {
          if (r.done) return;
          chunks.push(r.value);
          got[p.name] += r.value.length;
          if (asked && p.scenes.indexOf(asked) >= 0) report();
          return more();
        });
      }
      return more().then(function () {
        if (got[p.name] !== p.bytes) throw new Error(got[p.name] + " bytes where " + p.bytes + " were expected");
        var bytes = new Uint8Array(p.bytes), at = 0;
        chunks.forEach(function (c) { bytes.set(c, at); at += c.length; });
        return mount(p, bytes);
      }).then(function () {
        Module._quintaro_web_assets_arrived();
        state[p.name] = "ready";
        console.log("asset package " + p.name + " in (" + p.bytes + " bytes)");
      });
    }).catch(function (err) {
      state[p.name] = "failed";
      console.warn("asset package " + p.data + " not downloaded: " + err.message);
    }).then(function () {
      if (asked && p.scenes.indexOf(asked) >= 0) report();
    });
  }

  // The game's question before it builds a scene: 1 when its packages are in, else 0 (and they are fetched;
  // the game asks again each frame, so the tap that asked is kept until they arrive).
  Module.quintaroSceneAssets = function (scene) {
    var need = packagesOf(scene);
    if (need.every(function (p) { return state[p.name] === "ready"; })) {
      if (asked) event("package-done");
      asked = null;
      return 1;
    }
    if (asked !== scene) {
      asked = scene;
      need.forEach(function (p) { if (!state[p.name] || state[p.name] === "failed") load(p); });
      report();
    }
    return 0;
  };
  // Tries the asked scene's failed downloads again.
  Module.quintaroRetryPackages = function () { asked = null; };

  // One at a time, never beside a download the player waits for.
  function prefetch() {
    if (asked) { setTimeout(prefetch, 500); return; }
    var next = packages().filter(function (p) { return !state[p.name]; })[0];
    if (next) load(next).then(prefetch);
  }
  var firstFrame = Module.quintaroFirstFrame;
  Module.quintaroFirstFrame = function () {
    firstFrame();
    setTimeout(prefetch, PREFETCH_AFTER_MS);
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
