// The page shell's side: the loading screen and its progress bar, errors shown to the player, the offline
// copy (service worker), and full screen with the landscape lock on the first tap. The game's runtime calls back through
// Module.onQuintaroEvent.
(function () {
  var loader = document.getElementById("loader");
  var fill = document.getElementById("fill");
  var status = document.getElementById("status");
  var canvas = document.getElementById("canvas");

  function show(text, isError) {
    status.textContent = text;
    status.className = isError ? "error" : "";
  }

  // One bar for the whole start: when the offline copy is downloaded first, that download is most of it and
  // the game's own load (then from the copy) the last stretch; the bar never goes back.
  var shown = 0, installShare = 0;
  function progress(part) {
    shown = Math.max(shown, Math.min(1, part));
    fill.style.width = Math.round(shown * 100) + "%";
    show("Loading… " + Math.round(shown * 100) + "%");
  }

  // A notice over the page with one button (another tab, the storage the browser may clear).
  function notice(id, text, button, onPress) {
    var old = document.getElementById(id);
    if (old) old.remove();
    var box = document.createElement("div");
    box.id = id;
    box.className = "notice";
    box.setAttribute("role", "alert");
    var p = document.createElement("p");
    p.textContent = text;
    var b = document.createElement("button");
    b.textContent = button;
    b.onclick = function () { onPress(box); };
    box.appendChild(p);
    box.appendChild(b);
    document.body.appendChild(box);
  }
  function playHere(box) {
    box.remove();
    Module.quintaroPlayHere();
  }

  // A game's own download, on the home screen while it plays on: its bytes so far, or what failed and a retry.
  // Taps pass through to the game except on the retry.
  function packageLine(name, d) {
    var box = document.getElementById("package");
    if (name === "package-done") {
      if (box) box.remove();
      return;
    }
    if (!box) {
      box = document.createElement("div");
      box.id = "package";
      box.setAttribute("role", "status");
      box.innerHTML = '<p></p><div class="track"><div class="fill"></div></div><button hidden>RETRY</button>';
      box.querySelector("button").onclick = function () { Module.quintaroRetryPackages(); };
      document.body.appendChild(box);
    }
    var failed = name === "package-failed";
    var part = d.loaded / Math.max(1, d.total);
    box.className = failed ? "failed" : "";
    box.querySelector("p").textContent = failed
      ? "The download of " + d.title + " did not finish. Please check the connection."
      : "Downloading " + d.title + "… " + Math.floor(part * 100) + "% (" + (d.loaded / 1e6).toFixed(1) + " of " +
        (d.total / 1e6).toFixed(1) + " MB)";
    box.querySelector(".fill").style.width = Math.floor(part * 100) + "%";
    box.querySelector("button").hidden = !failed;
  }

  window.Module = {
    canvas: canvas,
    // Emscripten reports the data download as "... (loaded/total)".
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) progress(installShare + (1 - installShare) * Number(m[1]) / Math.max(1, Number(m[2])));
      else if (text) show(text.replace(/\.\.\./g, "…"));
    },
    onAbort: function (what) { show("The game could not start (" + what + "). Please reload the page.", true); },
    onQuintaroEvent: function (name, detail) {
      if (name === "first-frame") {
        progress(1);
        document.body.classList.add("playing");
        loader.classList.add("done");
        setTimeout(function () { loader.style.display = "none"; }, 400);
      } else if (name === "quit") {
        // A page cannot close itself: the player leaves from the browser, or plays again from here.
        loader.style.display = "";
        loader.classList.remove("done");
        document.getElementById("bar").style.display = "none";
        show("See you soon!");
        var again = document.createElement("button");
        again.id = "again";
        again.textContent = "PLAY AGAIN";
        again.onclick = function () { location.reload(); };
        loader.appendChild(again);
      } else if (name === "another-tab") {
        document.body.classList.add("waiting");
        notice("tabs", "Quintaro is open in another tab", "PLAY HERE", playHere);
      } else if (name === "tab-free") {
        document.body.classList.remove("waiting");
        var waiting = document.getElementById("tabs");
        if (waiting) waiting.remove();
      } else if (name === "tab-taken") {
        // This tab has let go of the coins; playing here again starts it over from what the other one saved.
        notice("tabs", "Quintaro is open in another tab", "PLAY HERE", function () { location.reload(); });
      } else if (name === "package-progress" || name === "package-failed" || name === "package-done") {
        packageLine(name, detail);
      } else if (name === "storage-not-persistent") {
        notice("storage", "This browser may clear the game's storage when it needs space, and your coins with it. " +
               "Adding Quintaro to the home screen keeps them safer.", "OK", function (box) { box.remove(); });
      }
    },
  };
  window.addEventListener("error", function (e) {
    if (!loader.classList.contains("done")) show("The game could not start: " + e.message, true);
  });

  // The offline copy comes first: the service worker downloads this build's files once into its cache and
  // the game then loads from there, so nothing is fetched twice. Where there is none (an insecure origin,
  // an old browser) or it does not take control soon, the game loads straight from the server.
  function startGame() {
    if (startGame.done) return;
    startGame.done = true;
    var s = document.createElement("script");
    s.src = "quintaro.js";
    s.async = true;
    s.onerror = function () { show("The game could not be downloaded. Please check the connection and reload.", true); };
    document.body.appendChild(s);
  }
  // The fallback only starts while the offline copy makes no progress at all: a slow download that is moving
  // is waited for, never doubled.
  var STALLED_MS = 20000;
  if ("serviceWorker" in navigator && window.isSecureContext) {
    if (navigator.serviceWorker.controller) {
      startGame();
      // A new build came in while this one plays (its changed files are in the copy now): offer it at once
      // rather than on the next visit. Every change is saved, so a reload loses nothing.
      navigator.serviceWorker.addEventListener("controllerchange", function () {
        notice("update", "A new version of Quintaro is ready.", "RELOAD", function () { location.reload(); });
      });
    } else {
      show("Installing…");
      var lastProgress = performance.now();
      var stalled = function () {
        if (startGame.done) return;
        if (performance.now() - lastProgress >= STALLED_MS) startGame();
        else setTimeout(stalled, STALLED_MS - (performance.now() - lastProgress));
      };
      navigator.serviceWorker.addEventListener("message", function (e) {
        if (!e.data || e.data.quintaro !== "install-progress" || startGame.done) return;
        lastProgress = performance.now();
        installShare = 0.9;
        progress(0.9 * e.data.loaded / Math.max(1, e.data.total));
      });
      navigator.serviceWorker.addEventListener("controllerchange", startGame);
      navigator.serviceWorker.register("sw.js").then(function (reg) {
        // An install that fails (a file that does not arrive) leaves the game to load straight away.
        var w = reg.installing || reg.waiting;
        if (w) w.addEventListener("statechange", function () { if (w.state === "redundant") startGame(); });
        // A copy made earlier that does not serve this load (a forced reload): nothing to wait for.
        else startGame();
      }, function (err) {
        console.log("offline copy unavailable: " + err.message);
        startGame();
      });
      setTimeout(stalled, STALLED_MS);
    }
  } else {
    startGame();
  }

  // The first tap of a finger asks for full screen where the browser allows it (a tap is what lets a page ask,
  // on its release), so a phone's toolbars give the game their room; full screen or installed, the game may
  // keep itself in landscape. Scripted runs keep the page as it is.
  function firstTap(e) {
    if (e.pointerType === "mouse") return;
    removeEventListener("pointerup", firstTap, true);
    var landscape = function () {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock("landscape").catch(function () {});
    };
    var installed = matchMedia("(display-mode: fullscreen), (display-mode: standalone)").matches;
    var root = document.documentElement;
    if (!installed && !/[?&]script=/.test(location.search) && !document.fullscreenElement && root.requestFullscreen) {
      root.requestFullscreen({ navigationUI: "hide" }).then(landscape, function () {});
    } else if (installed) {
      landscape();
    }
  }
  addEventListener("pointerup", firstTap, { capture: true, passive: true });
})();
