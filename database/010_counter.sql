/* The database's character set and the weighing-number counter. */

/* Not an id generator: its current value is the number of the last weighing,
   so the first weighing gets number 1. New weighings take their number with
   "next value for GEN_WEIGHT_NBR". */
create sequence GEN_WEIGHT_NBR;

set term ^ ;

/* The default character set of this database, trimmed; empty when it names none. */
create procedure DB_CHARSET_SELECT
returns (CHARSET varchar(31))
as
begin
  select trim(rdb$character_set_name) from rdb$database into :CHARSET;
  CHARSET = coalesce(CHARSET, '');
end^

/* WITH_INSERT 0: the number the next new weighing will receive; uses none up.
   WITH_INSERT 1: NEW_NBR becomes the last number given, so the next weighing
   gets NEW_NBR + 1, which is answered. */
create procedure WEIGHT_NBR_SELECT_NEW (
  WITH_INSERT D_FLAG,
  NEW_NBR integer)
returns (NEXT_NBR integer)
as
begin
  if (WITH_INSERT = 1) then
    NEXT_NBR = gen_id(GEN_WEIGHT_NBR, NEW_NBR - gen_id(GEN_WEIGHT_NBR, 0)) + 1;
  else
    NEXT_NBR = gen_id(GEN_WEIGHT_NBR, 0) + 1;
end^

set term ; ^

commit;
