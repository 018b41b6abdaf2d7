/* Numbers that always leave room for the next one. A station whose stored weighings
   hold numbers near the end of the integers (or whose counter has run past it) can
   restart its counter in a gap below them; and a series number typed near the end of
   the integers never stops the next series name of its day. */

set term ^ ;

/* As before, and the counter may be restarted below stored weighings, as long as a
   room of numbers after the new one is free. Sequences are not undone by a rollback, so
   the procedure itself decides whether the counter moves.
   WITH_INSERT 0: the number the next new weighing will receive; uses none up.
   WITH_INSERT 1: NEW_NBR becomes the last number given, so the next weighing gets
   NEW_NBR + 1, which is answered. Refused (the counter stays, NEXT_NBR is the next
   number as it was) when NEW_NBR is below 0, and
   - ROOM Null (as before): when NEW_NBR + 1 is at or below a stored weighing's number;
   - ROOM given: when a stored weighing holds one of NEW_NBR + 1 to NEW_NBR + 1 + ROOM,
     or that last one is no weighing number (above 2147483647).
   LAST_NBR: the highest number stored, deleted weighings included (0 without any).
   NEXT_STORED_NBR: the lowest number stored above NEW_NBR (Null without any). */
create or alter procedure WEIGHT_NBR_SELECT_NEW (
  WITH_INSERT D_FLAG,
  NEW_NBR integer,
  ROOM integer = null)
returns (NEXT_NBR bigint, LAST_NBR integer, NEXT_STORED_NBR integer)
as
declare variable ROOM_END bigint;
begin
  select coalesce(max(w.WEIGHT_NBR), 0) from WEIGHTING w into :LAST_NBR;
  select min(w.WEIGHT_NBR) from WEIGHTING w where w.WEIGHT_NBR > :NEW_NBR into :NEXT_STORED_NBR;
  ROOM_END = cast(NEW_NBR as bigint) + 1 + coalesce(ROOM, 0);
  if (WITH_INSERT = 1 and NEW_NBR >= 0
      and ((ROOM is null and NEW_NBR >= LAST_NBR)
        or (ROOM is not null and ROOM >= 0 and ROOM_END <= 2147483647
            and (NEXT_STORED_NBR is null or NEXT_STORED_NBR > ROOM_END)))) then
    NEXT_NBR = gen_id(GEN_WEIGHT_NBR, NEW_NBR - gen_id(GEN_WEIGHT_NBR, 0)) + 1;
  else
    NEXT_NBR = gen_id(GEN_WEIGHT_NBR, 0) + 1;
end^

/* The lowest number n from 1 such that no stored weighing holds any of n to n + ROOM
   and n + ROOM is still a weighing number (at most 2147483647); Null when there is
   none. The stored numbers are walked upwards and the walk stops at the first gap. */
create or alter procedure WEIGHT_NBR_SELECT_FREE (ROOM integer)
returns (FREE_NBR integer)
as
declare variable NBR integer;
declare variable PREV bigint;
declare variable SPAN bigint;
begin
  FREE_NBR = null;
  PREV = 0;
  SPAN = maxvalue(coalesce(ROOM, 0), 0);
  for select w.WEIGHT_NBR from WEIGHTING w where w.WEIGHT_NBR > 0 order by w.WEIGHT_NBR into :NBR do
  begin
    if (PREV + 1 + SPAN < NBR) then
    begin
      FREE_NBR = PREV + 1;
      leave;
    end
    PREV = NBR;
  end
  if (FREE_NBR is null and PREV + 1 + SPAN <= 2147483647) then
    FREE_NBR = PREV + 1;
end^

/* As before, with the day's counter counted in 64 bits: a number typed near the end
   of the integers (up to 2147483647) is kept as it is, and the counter goes on after
   the highest number whose next one is still free and below that end. */
create or alter procedure WEIGHTING_SERIES_NEW_NAME (FORMAT_NUM D_TEXT50, ID_USER D_ID)
returns (STATUS D_STATUS, NEW_ID D_ID, NAME D_TEXT100, NBR integer)
as
declare variable TRIES integer;
declare variable FOUND D_ID;
declare variable NEXT_NBR bigint;
begin
  STATUS = 0;
  NEW_ID = 0;
  NAME = null;
  NBR = null;
  if (trim(coalesce(FORMAT_NUM, '')) = '') then
  begin
    STATUS = 3;
    exit;
  end
  select max(s.NBR) from WEIGHTING_SERIES s
  where upper(s.FORMAT_NUM) = upper(:FORMAT_NUM) and s.IS_DELETED = 0 and s.NBR is not null
  into :NEXT_NBR;
  if (coalesce(NEXT_NBR, 0) <= 0) then
    NEXT_NBR = 1;
  else
    NEXT_NBR = NEXT_NBR + 1;
  TRIES = 0;
  while (STATUS = 0 and TRIES < 1000) do
  begin
    TRIES = TRIES + 1;
    if (NEXT_NBR > 2147483647) then
    begin
      /* Past the end: after the highest number whose next one is free. */
      NEXT_NBR = null;
      select max(s.NBR) from WEIGHTING_SERIES s
      where upper(s.FORMAT_NUM) = upper(:FORMAT_NUM) and s.IS_DELETED = 0 and s.NBR > 0
        and s.NBR < 2147483647
        and not exists (select 1 from WEIGHTING_SERIES t
                        where upper(t.FORMAT_NUM) = upper(:FORMAT_NUM) and t.IS_DELETED = 0
                          and t.NBR = s.NBR + 1)
      into :NEXT_NBR;
      NEXT_NBR = coalesce(NEXT_NBR, 0) + 1;
    end
    NAME = FORMAT_NUM || NEXT_NBR;
    FOUND = null;
    select first 1 s.ID from WEIGHTING_SERIES s
    where (case when s.IS_DELETED = 0 then upper(s.NAME) end) = upper(:NAME)
    into :FOUND;
    if (FOUND is not null) then
      NEXT_NBR = NEXT_NBR + 1;
    else
    begin
      NEW_ID = next value for GEN_WEIGHTING_SERIES;
      NBR = NEXT_NBR;
      insert into WEIGHTING_SERIES (ID, NAME, IS_ACTIVE, NBR, FORMAT_NUM, IS_DELETED, CREATION_DATE, ID_AUTHOR)
      values (:NEW_ID, :NAME, 1, :NBR, :FORMAT_NUM, 0, current_timestamp, :ID_USER);
      STATUS = 1;
      when gdscode no_dup, gdscode unique_key_violation, gdscode lock_conflict, gdscode deadlock,
           gdscode update_conflict do
      begin
        NEW_ID = 0;
        NBR = null;
        NEXT_NBR = NEXT_NBR + 1;
      end
    end
  end
  if (STATUS <> 1) then
  begin
    NAME = null;
    NBR = null;
  end
end^

set term ; ^

commit;
