/* Column and parameter types shared by every table and procedure. */

create domain D_ID as integer;
create domain D_FLAG as smallint default 0 check (value is null or value in (0, 1));
create domain D_STATUS as integer;
create domain D_NAME as varchar(255);
create domain D_TEXT20 as varchar(20);
create domain D_TEXT50 as varchar(50);
create domain D_TEXT100 as varchar(100);
create domain D_TEXT500 as varchar(500);
create domain D_TIMESTAMP as timestamp;
create domain D_DATE as date;
create domain D_TIME as time;
create domain D_DOUBLE as double precision;
create domain D_BLOB as blob sub_type binary segment size 4096;
create domain D_MEMO as blob sub_type text;

commit;
