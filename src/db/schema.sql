-- Tables and indexes of HX.mdb. The program reads these tables and writes only the annotation
-- columns; the demo database tool and the tests create them from this text.
-- Column lines start with their comma so that a line can be left out: the lines of the exacta,
-- trio and trifecta groups (馬単, ３連複, ３連単) are dropped for payout tables of older data.

-- Day tables, current set
CREATE TABLE T番組データ (
    レースキー TEXT
  , 年月日 TEXT
  , 発走時間 TEXT
  , 芝ダ障害コード TEXT
  , 距離 INTEGER
  , 種別 TEXT
  , 条件 TEXT
  , 記号A TEXT
  , 記号B TEXT
  , 記号C TEXT
  , グレード TEXT
  , 回数 INTEGER
  , レース名 TEXT
  , 開催区分 TEXT
  , チェック TEXT
  , ユーザ短評 TEXT
  , ユーザメモ TEXT
);
CREATE TABLE T競走馬データ (
    レースキー TEXT
  , 馬番 TEXT
  , 血統登録番号 TEXT
  , 馬名 TEXT
  , 騎手コード TEXT
  , 騎手名 TEXT
  , 調教師コード TEXT
  , 調教師名 TEXT
  , 調教師所属 TEXT
  , 競走成績キー TEXT
  , 基準オッズ REAL
  , 基準複勝オッズ REAL
  , 騎手ＢＢ印 TEXT
  , 厩舎ＢＢ印 TEXT
  , 騎手ＢＢ◎単勝回収率 INTEGER
  , 騎手ＢＢ◎連対率 INTEGER
  , 厩舎ＢＢ◎単勝回収率 INTEGER
  , 厩舎ＢＢ◎連対率 INTEGER
  , ユーザ短評 TEXT
  , ユーザメモ TEXT
);
CREATE TABLE T成績データ (
    レースキー TEXT
  , 年月日 TEXT
  , 馬番 TEXT
  , 血統登録番号 TEXT
  , 競走成績キー TEXT
  , 着順 INTEGER
  , 騎手コード TEXT
  , 騎手名 TEXT
  , 調教師コード TEXT
  , 調教師名 TEXT
  , タイム TEXT
  , ＩＤＭ REAL
  , 上昇度コード TEXT
  , 確定単勝人気順位 TEXT
);
CREATE TABLE T払戻情報データ (
    レースキー TEXT
  , 単勝馬番１ TEXT
  , 単勝払戻１ INTEGER
  , 単勝馬番２ TEXT
  , 単勝払戻２ INTEGER
  , 複勝馬番１ TEXT
  , 複勝払戻１ INTEGER
  , 複勝馬番２ TEXT
  , 複勝払戻２ INTEGER
  , 複勝馬番３ TEXT
  , 複勝払戻３ INTEGER
  , 複勝馬番４ TEXT
  , 複勝払戻４ INTEGER
  , 枠連組合せ１ TEXT
  , 枠連払戻１ INTEGER
  , 枠連組合せ２ TEXT
  , 枠連払戻２ INTEGER
  , 馬連組合せ１ TEXT
  , 馬連払戻１ INTEGER
  , 馬連組合せ２ TEXT
  , 馬連払戻２ INTEGER
  , ワイド組合せ１ TEXT
  , ワイド払戻１ INTEGER
  , ワイド組合せ２ TEXT
  , ワイド払戻２ INTEGER
  , ワイド組合せ３ TEXT
  , ワイド払戻３ INTEGER
  , ワイド組合せ４ TEXT
  , ワイド払戻４ INTEGER
  , ワイド組合せ５ TEXT
  , ワイド払戻５ INTEGER
  , 馬単組合せ１ TEXT
  , 馬単払戻１ INTEGER
  , 馬単組合せ２ TEXT
  , 馬単払戻２ INTEGER
  , ３連複組合せ１ TEXT
  , ３連複払戻１ INTEGER
  , ３連複組合せ２ TEXT
  , ３連複払戻２ INTEGER
  , ３連単組合せ１ TEXT
  , ３連単払戻１ INTEGER
  , ３連単組合せ２ TEXT
  , ３連単払戻２ INTEGER
);
CREATE TABLE T成績レースデータ (
    レースキー TEXT
  , ハロンタイム TEXT
  , コーナー位置１ TEXT
  , コーナー位置２ TEXT
  , コーナー位置３ TEXT
  , コーナー位置４ TEXT
);

-- Day tables, archive set
CREATE TABLE D番組データ (
    レースキー TEXT
  , 年月日 TEXT
  , 発走時間 TEXT
  , 芝ダ障害コード TEXT
  , 距離 INTEGER
  , 種別 TEXT
  , 条件 TEXT
  , 記号A TEXT
  , 記号B TEXT
  , 記号C TEXT
  , グレード TEXT
  , 回数 INTEGER
  , レース名 TEXT
  , 開催区分 TEXT
  , チェック TEXT
  , ユーザ短評 TEXT
  , ユーザメモ TEXT
);
CREATE TABLE D競走馬データ (
    レースキー TEXT
  , 馬番 TEXT
  , 血統登録番号 TEXT
  , 馬名 TEXT
  , 騎手コード TEXT
  , 騎手名 TEXT
  , 調教師コード TEXT
  , 調教師名 TEXT
  , 調教師所属 TEXT
  , 競走成績キー TEXT
  , 基準オッズ REAL
  , 基準複勝オッズ REAL
  , 騎手ＢＢ印 TEXT
  , 厩舎ＢＢ印 TEXT
  , 騎手ＢＢ◎単勝回収率 INTEGER
  , 騎手ＢＢ◎連対率 INTEGER
  , 厩舎ＢＢ◎単勝回収率 INTEGER
  , 厩舎ＢＢ◎連対率 INTEGER
  , ユーザ短評 TEXT
  , ユーザメモ TEXT
);
CREATE TABLE D成績データ (
    レースキー TEXT
  , 年月日 TEXT
  , 馬番 TEXT
  , 血統登録番号 TEXT
  , 競走成績キー TEXT
  , 着順 INTEGER
  , 騎手コード TEXT
  , 騎手名 TEXT
  , 調教師コード TEXT
  , 調教師名 TEXT
  , タイム TEXT
  , ＩＤＭ REAL
  , 上昇度コード TEXT
  , 確定単勝人気順位 TEXT
);
CREATE TABLE D払戻情報データ (
    レースキー TEXT
  , 単勝馬番１ TEXT
  , 単勝払戻１ INTEGER
  , 単勝馬番２ TEXT
  , 単勝払戻２ INTEGER
  , 複勝馬番１ TEXT
  , 複勝払戻１ INTEGER
  , 複勝馬番２ TEXT
  , 複勝払戻２ INTEGER
  , 複勝馬番３ TEXT
  , 複勝払戻３ INTEGER
  , 複勝馬番４ TEXT
  , 複勝払戻４ INTEGER
  , 枠連組合せ１ TEXT
  , 枠連払戻１ INTEGER
  , 枠連組合せ２ TEXT
  , 枠連払戻２ INTEGER
  , 馬連組合せ１ TEXT
  , 馬連払戻１ INTEGER
  , 馬連組合せ２ TEXT
  , 馬連払戻２ INTEGER
  , ワイド組合せ１ TEXT
  , ワイド払戻１ INTEGER
  , ワイド組合せ２ TEXT
  , ワイド払戻２ INTEGER
  , ワイド組合せ３ TEXT
  , ワイド払戻３ INTEGER
  , ワイド組合せ４ TEXT
  , ワイド払戻４ INTEGER
  , ワイド組合せ５ TEXT
  , ワイド払戻５ INTEGER
  , 馬単組合せ１ TEXT
  , 馬単払戻１ INTEGER
  , 馬単組合せ２ TEXT
  , 馬単払戻２ INTEGER
  , ３連複組合せ１ TEXT
  , ３連複払戻１ INTEGER
  , ３連複組合せ２ TEXT
  , ３連複払戻２ INTEGER
  , ３連単組合せ１ TEXT
  , ３連単払戻１ INTEGER
  , ３連単組合せ２ TEXT
  , ３連単払戻２ INTEGER
);
CREATE TABLE D成績レースデータ (
    レースキー TEXT
  , ハロンタイム TEXT
  , コーナー位置１ TEXT
  , コーナー位置２ TEXT
  , コーナー位置３ TEXT
  , コーナー位置４ TEXT
);

-- Masters and today's favourites (current set only)
CREATE TABLE T馬基本データ (
    血統登録番号 TEXT
  , 馬名 TEXT
  , 馬記号コード TEXT
  , 性別コード TEXT
  , 生年月日 TEXT
  , 父馬名 TEXT
  , 母馬名 TEXT
  , 母父馬名 TEXT
  , 馬主名 TEXT
  , 生産者名 TEXT
  , チェック TEXT
  , ユーザ短評 TEXT
  , ユーザメモ TEXT
);
CREATE TABLE T騎手マスタ (
    騎手コード TEXT
  , 騎手名 TEXT
  , 所属コード TEXT
  , 所属地域名 TEXT
);
CREATE TABLE T調教師マスタ (
    調教師コード TEXT
  , 調教師名 TEXT
  , 所属コード TEXT
  , 所属地域名 TEXT
);
CREATE TABLE T本日のお気に入り (
    年月日 TEXT
  , レースキー TEXT
  , 競走成績キー TEXT
  , 開催場所 TEXT
  , Ｒ TEXT
  , 血統登録番号 TEXT
  , 馬番 TEXT
  , 馬名 TEXT
  , グループ名 TEXT
  , 名称 TEXT
  , 着順 INTEGER
  , 単勝払戻 INTEGER
  , 複勝払戻 INTEGER
  , 総件数 INTEGER
  , １着件数 INTEGER
  , ２着件数 INTEGER
  , ３着件数 INTEGER
  , 着外件数 INTEGER
  , 勝率 REAL
  , 連対率 REAL
  , 複勝率 REAL
  , 単回収率 REAL
  , 複回収率 REAL
  , コメント TEXT
  , 総合印 TEXT
  , ＩＤＭ印 TEXT
  , 情報印 TEXT
  , 騎手印 TEXT
  , 激走印 TEXT
  , 基準オッズ REAL
  , 基準人気順位 TEXT
  , 直前オッズ指数 REAL
  , 直前パドック指数 REAL
  , 直前馬具変更情報 TEXT
);

-- Code tables
CREATE TABLE C場 (
    場コード TEXT
  , 場 TEXT
);
CREATE TABLE C競走種別 (
    競走種別コード TEXT
  , 競走種別 TEXT
);
CREATE TABLE C競走条件 (
    競走条件コード TEXT
  , 競走条件 TEXT
);
CREATE TABLE C競走記号Ａ (
    競走記号Ａコード TEXT
  , 競走記号A出力 TEXT
);
CREATE TABLE C競走記号Ｂ (
    競走記号Ｂコード TEXT
  , 競走記号B出力 TEXT
);
CREATE TABLE C競走記号Ｃ (
    競走記号Ｃコード TEXT
  , 競走記号C出力 TEXT
);
CREATE TABLE Cグレード (
    グレードコード TEXT
  , グレード TEXT
);
CREATE TABLE C馬記号 (
    馬記号コード TEXT
  , 馬記号括弧 TEXT
);

-- Indexes
-- A day's race cards in race-key order: the views find the day and keep its order without a sort.
CREATE INDEX idx_T番組データ_年月日_レースキー ON T番組データ (年月日, レースキー);
CREATE INDEX idx_T番組データ_レースキー ON T番組データ (レースキー);
CREATE INDEX idx_T競走馬データ_レースキー_馬番 ON T競走馬データ (レースキー, 馬番);
CREATE INDEX idx_T競走馬データ_競走成績キー ON T競走馬データ (競走成績キー);
CREATE INDEX idx_T競走馬データ_血統登録番号 ON T競走馬データ (血統登録番号);
CREATE INDEX idx_T競走馬データ_騎手コード ON T競走馬データ (騎手コード);
CREATE INDEX idx_T競走馬データ_調教師コード ON T競走馬データ (調教師コード);
CREATE INDEX idx_T成績データ_レースキー_馬番 ON T成績データ (レースキー, 馬番);
CREATE INDEX idx_T成績データ_競走成績キー ON T成績データ (競走成績キー);
CREATE INDEX idx_T成績データ_年月日_騎手コード ON T成績データ (年月日, 騎手コード);
CREATE INDEX idx_T成績データ_年月日_調教師コード ON T成績データ (年月日, 調教師コード);
CREATE INDEX idx_T成績データ_年月日_血統登録番号 ON T成績データ (年月日, 血統登録番号);
CREATE INDEX idx_T払戻情報データ_レースキー ON T払戻情報データ (レースキー);
CREATE INDEX idx_T成績レースデータ_レースキー ON T成績レースデータ (レースキー);
CREATE INDEX idx_D番組データ_年月日_レースキー ON D番組データ (年月日, レースキー);
CREATE INDEX idx_D番組データ_レースキー ON D番組データ (レースキー);
CREATE INDEX idx_D競走馬データ_レースキー_馬番 ON D競走馬データ (レースキー, 馬番);
CREATE INDEX idx_D競走馬データ_競走成績キー ON D競走馬データ (競走成績キー);
CREATE INDEX idx_D競走馬データ_血統登録番号 ON D競走馬データ (血統登録番号);
CREATE INDEX idx_D競走馬データ_騎手コード ON D競走馬データ (騎手コード);
CREATE INDEX idx_D競走馬データ_調教師コード ON D競走馬データ (調教師コード);
CREATE INDEX idx_D成績データ_レースキー_馬番 ON D成績データ (レースキー, 馬番);
CREATE INDEX idx_D成績データ_競走成績キー ON D成績データ (競走成績キー);
CREATE INDEX idx_D成績データ_年月日_騎手コード ON D成績データ (年月日, 騎手コード);
CREATE INDEX idx_D成績データ_年月日_調教師コード ON D成績データ (年月日, 調教師コード);
CREATE INDEX idx_D成績データ_年月日_血統登録番号 ON D成績データ (年月日, 血統登録番号);
CREATE INDEX idx_D払戻情報データ_レースキー ON D払戻情報データ (レースキー);
CREATE INDEX idx_D成績レースデータ_レースキー ON D成績レースデータ (レースキー);
-- The horse master grows with the archive: the statistics tabs read a horse's lines from the index
-- alone (one search instead of two), and 注目馬 searches the tagged horses only.
CREATE INDEX idx_T馬基本データ_血統登録番号 ON T馬基本データ (血統登録番号, 父馬名, 母馬名, 母父馬名, 馬主名, 生産者名);
CREATE INDEX idx_T馬基本データ_チェック ON T馬基本データ (血統登録番号) WHERE チェック IS NOT NULL;
-- The program's own race and history views: a horse's, a jockey's, a trainer's and a bloodline's or
-- owner's runs of every year, and the races of one class and distance for the pace average.
CREATE INDEX idx_T成績データ_血統登録番号 ON T成績データ (血統登録番号);
CREATE INDEX idx_T成績データ_騎手コード ON T成績データ (騎手コード);
CREATE INDEX idx_T成績データ_調教師コード ON T成績データ (調教師コード);
CREATE INDEX idx_D成績データ_血統登録番号 ON D成績データ (血統登録番号);
CREATE INDEX idx_D成績データ_騎手コード ON D成績データ (騎手コード);
CREATE INDEX idx_D成績データ_調教師コード ON D成績データ (調教師コード);
CREATE INDEX idx_T番組データ_条件_距離 ON T番組データ (条件, 距離, 芝ダ障害コード);
CREATE INDEX idx_D番組データ_条件_距離 ON D番組データ (条件, 距離, 芝ダ障害コード);
CREATE INDEX idx_T馬基本データ_父馬名 ON T馬基本データ (父馬名);
CREATE INDEX idx_T馬基本データ_母馬名 ON T馬基本データ (母馬名);
CREATE INDEX idx_T馬基本データ_母父馬名 ON T馬基本データ (母父馬名);
CREATE INDEX idx_T馬基本データ_馬主名 ON T馬基本データ (馬主名);
CREATE INDEX idx_T馬基本データ_生産者名 ON T馬基本データ (生産者名);
CREATE INDEX idx_T騎手マスタ_騎手コード ON T騎手マスタ (騎手コード);
CREATE INDEX idx_T調教師マスタ_調教師コード ON T調教師マスタ (調教師コード);
-- A jockey or trainer named without its code (a view that lacks the code column).
CREATE INDEX idx_T騎手マスタ_騎手名 ON T騎手マスタ (騎手名);
CREATE INDEX idx_T調教師マスタ_調教師名 ON T調教師マスタ (調教師名);
CREATE INDEX idx_T本日のお気に入り_年月日_レースキー ON T本日のお気に入り (年月日, レースキー);
CREATE INDEX idx_T本日のお気に入り_競走成績キー ON T本日のお気に入り (競走成績キー);
CREATE INDEX idx_C場_場コード ON C場 (場コード);
CREATE INDEX idx_C競走種別_競走種別コード ON C競走種別 (競走種別コード);
CREATE INDEX idx_C競走条件_競走条件コード ON C競走条件 (競走条件コード);
CREATE INDEX idx_C競走記号Ａ_競走記号Ａコード ON C競走記号Ａ (競走記号Ａコード);
CREATE INDEX idx_C競走記号Ｂ_競走記号Ｂコード ON C競走記号Ｂ (競走記号Ｂコード);
CREATE INDEX idx_C競走記号Ｃ_競走記号Ｃコード ON C競走記号Ｃ (競走記号Ｃコード);
CREATE INDEX idx_Cグレード_グレードコード ON Cグレード (グレードコード);
CREATE INDEX idx_C馬記号_馬記号コード ON C馬記号 (馬記号コード);
