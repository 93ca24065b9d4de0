import com.healthmarketscience.jackcess.*;
import java.io.File;

// Usage: MakeEditedMdb OUT.mdb
// Writes a Jet 4 file whose table T騎手マスタ has been edited as a downloader edits it: 400 rows
// written (騎手コード "00000".."00399", 騎手名 "騎手N", 所属コード "N mod 3", 所属地域名 "美浦"),
// then every row with N mod 7 = 3 deleted and every row with N mod 5 = 1 given a 騎手名 of 300
// characters ("長い名前N" repeated), which no longer fits where the row was: the row moves to
// another page and its old place points there.
public class MakeEditedMdb {
  static String longName(int n) {
    StringBuilder text = new StringBuilder();
    while (text.length() < 250) text.append("長い名前").append(n);
    return text.substring(0, 250);
  }

  public static void main(String[] a) throws Exception {
    File out = new File(a[0]);
    out.delete();
    Database db = new DatabaseBuilder(out).setFileFormat(Database.FileFormat.V2000).create();
    TableBuilder tb = new TableBuilder("T騎手マスタ");
    for (String name : new String[] {"騎手コード", "騎手名", "所属コード", "所属地域名"})
      tb.addColumn(new ColumnBuilder(name, DataType.TEXT).setLengthInUnits(255).setCompressedUnicode(true));
    Table table = tb.toTable(db);
    for (int n = 0; n < 400; n++)
      table.addRow(String.format("%05d", n), "騎手" + n, String.valueOf(n % 3), "美浦");
    Cursor cursor = CursorBuilder.createCursor(table);
    for (Row row : cursor) {
      int n = Integer.parseInt(row.getString("騎手コード"));
      if (n % 7 == 3) {
        cursor.deleteCurrentRow();
      } else if (n % 5 == 1) {
        row.put("騎手名", longName(n));
        table.updateRow(row);
      }
    }
    db.close();
  }
}
