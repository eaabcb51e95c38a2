// Reads and writes save files with the .NET BinaryFormatter, the reference reader and writer of the save
// file's format, so that the tests can check our files against it both ways. Compiled by the tests into an
// assembly named Assembly-CSharp; the symbols OLDER and NEWER build earlier and later versions of the class:
//
//   mcs -out:DIR/Assembly-CSharp.exe [-define:OLDER|NEWER] SaveDataProbe.cs
//
// Commands (exit status 0 once the arguments are good):
//   read FILE...            one line per file: "probe: " and then "Highscore=1 Coins=2 iterator=3
//                           tutorial=true OwningSkin=101 mute=false joystick=true" (OwningSkin=null for a
//                           null array) or "error: TYPE: MESSAGE"
//   write FILE HIGHSCORE COINS ITERATOR TUTORIAL SKINS MUTE JOYSTICK [STYLE...]
//                           SKINS: one 0/1 per entry, "-" for none, "null" for a null array; booleans
//                           true/false. STYLE: types-when-needed, assembly-full (the formatter's settings).
using System;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public class SaveData {
#if OLDER
    // An earlier version of the game: no sound or joystick settings yet.
    public int Highscore;
    public int Coins;
    public int iterator;
    public bool tutorial;
    public bool[] OwningSkin;
#elif NEWER
    // A later version: the members in another order and two more of them.
    public bool joystick;
    public string playerName;
    public bool[] OwningSkin;
    public bool mute;
    public bool tutorial;
    public int iterator;
    public long playTime;
    public int Coins;
    public int Highscore;
#else
    public int Highscore;
    public int Coins;
    public int iterator;
    public bool tutorial;
    public bool[] OwningSkin;
    public bool mute;
    public bool joystick;
#endif
}

public static class SaveDataProbe {
    static string Flag(bool b) { return b ? "true" : "false"; }

    static bool ParseFlag(string s) {
        if (s == "true") return true;
        if (s == "false") return false;
        throw new ArgumentException("not true or false: " + s);
    }

    static string Describe(SaveData d) {
        var skins = new StringBuilder();
        if (d.OwningSkin == null) {
            skins.Append("null");
        } else {
            foreach (bool owned in d.OwningSkin) skins.Append(owned ? '1' : '0');
        }
        bool mute = false, joystick = false;
#if !OLDER
        mute = d.mute;
        joystick = d.joystick;
#endif
        return "Highscore=" + d.Highscore + " Coins=" + d.Coins + " iterator=" + d.iterator +
               " tutorial=" + Flag(d.tutorial) + " OwningSkin=" + skins + " mute=" + Flag(mute) +
               " joystick=" + Flag(joystick);
    }

    static string Read(string path) {
        try {
            using (var file = File.OpenRead(path)) {
                object root = new BinaryFormatter().Deserialize(file);
                var data = root as SaveData;
                if (data == null) return "error: root is " + (root == null ? "null" : root.GetType().FullName);
                return Describe(data);
            }
        } catch (Exception e) {
            return "error: " + e.GetType().Name + ": " + e.Message.Replace('\n', ' ');
        }
    }

    static void Write(string[] args) {
        var d = new SaveData();
        d.Highscore = int.Parse(args[2]);
        d.Coins = int.Parse(args[3]);
        d.iterator = int.Parse(args[4]);
        d.tutorial = ParseFlag(args[5]);
        if (args[6] == "null") {
            d.OwningSkin = null;
        } else {
            string skins = args[6] == "-" ? "" : args[6];
            d.OwningSkin = new bool[skins.Length];
            for (int i = 0; i < skins.Length; ++i) d.OwningSkin[i] = skins[i] == '1';
        }
#if !OLDER
        d.mute = ParseFlag(args[7]);
        d.joystick = ParseFlag(args[8]);
#endif
#if NEWER
        d.playerName = "Ada";
        d.playTime = 1234567890123L;
#endif
        var formatter = new BinaryFormatter();
        for (int i = 9; i < args.Length; ++i) {
            if (args[i] == "types-when-needed") {
                formatter.TypeFormat = FormatterTypeStyle.TypesWhenNeeded;
            } else if (args[i] == "assembly-full") {
                formatter.AssemblyFormat = FormatterAssemblyStyle.Full;
            } else {
                throw new ArgumentException("unknown style " + args[i]);
            }
        }
        using (var file = File.Create(args[1])) formatter.Serialize(file, d);
    }

    public static int Main(string[] args) {
        if (args.Length >= 2 && args[0] == "read") {
            for (int i = 1; i < args.Length; ++i) Console.WriteLine("probe: " + Read(args[i]));
            return 0;
        }
        if (args.Length >= 9 && args[0] == "write") {
            Write(args);
            return 0;
        }
        Console.Error.WriteLine("usage: read FILE... | write FILE HIGHSCORE COINS ITERATOR TUTORIAL SKINS MUTE JOYSTICK [STYLE...]");
        return 2;
    }
}
