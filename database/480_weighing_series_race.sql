/* Weighings that never fail for another station's sake: a series that two stations
   start at the same moment is made once and used by both, a weighing number that is
   taken already is passed over, and the counter is never set back onto a stored
   weighing. */

set term ^ ;

/* As before. A named series that is missing is made here. When another station makes
   a series of that name meanwhile, the two rows meet in the unique name index (once
   that station commits): then nothing is written and STATUS is -1. The other
   station's row came after this transaction began, so this transaction can neither
   see it nor refer to it; the station saves the weighing again in a new transaction,
   which finds the series. A number already stored (the counter was set back) is
   passed over. */
create or alter procedure WEIGHTING_INSERT_UPDATE (
  ID D_ID, ACTION_TYPE integer, IS_DELETED D_FLAG, ID_SCALE D_ID, ID_WEIGHTING_TYPE D_ID, ID_USER D_ID,
  ID_TEXT_SERIES D_TEXT100, VALUE_REAL D_DOUBLE, VALUE_TARE D_DOUBLE, VALUE_GROSS D_DOUBLE,
  VALUE_NET D_DOUBLE, ALIBI_NBR integer, IS_HAND_TARE D_FLAG, ID_UNIT D_ID, SERIES_NBR integer,
  FORMAT_NUM D_TEXT50)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
declare variable ID_SERIES D_ID;
declare variable NEW_SERIES D_ID;
declare variable SERIES_NAME D_TEXT100;
declare variable NBR integer;
declare variable LAST_NBR integer;
declare variable TRIES integer;
declare variable NOW D_TIMESTAMP;
begin
  NEW_ID = ID;
  STATUS = 0;
  NOW = current_timestamp;
  if (coalesce(ID, 0) > 0 and not exists (select 1 from WEIGHTING w where w.ID = :ID)) then
    exit;
  if (coalesce(IS_DELETED, 0) = 1) then
  begin
    if (coalesce(ID, 0) > 0 and (select ALLOWED from WEIGHTING_DELETE_ALLOWED(:ID, :ID_USER)) = 0) then
    begin
      STATUS = -1;
      exit;
    end
    if (coalesce(ID, 0) > 0) then
      update WEIGHTING set IS_DELETED = 1, EDIT_DATE = :NOW, ID_EDITOR = :ID_USER, IS_MODIFIED = 1
      where ID = :ID;
    STATUS = 2;
    exit;
  end
  ID_SERIES = null;
  SERIES_NAME = trim(coalesce(ID_TEXT_SERIES, ''));
  if (SERIES_NAME <> '') then
  begin
    select first 1 s.ID from WEIGHTING_SERIES s
    where (case when s.IS_DELETED = 0 then upper(s.NAME) end) = upper(:SERIES_NAME)
    into :ID_SERIES;
    if (ID_SERIES is null) then
    begin
      NEW_SERIES = next value for GEN_WEIGHTING_SERIES;
      insert into WEIGHTING_SERIES (ID, NAME, IS_ACTIVE, NBR, FORMAT_NUM, IS_DELETED, CREATION_DATE, ID_AUTHOR)
      values (:NEW_SERIES, :SERIES_NAME, 1, :SERIES_NBR, :FORMAT_NUM, 0, :NOW, :ID_USER);
      ID_SERIES = NEW_SERIES;
      when gdscode no_dup, gdscode unique_key_violation, gdscode lock_conflict, gdscode deadlock,
           gdscode update_conflict do
        ID_SERIES = null;
    end
    if (ID_SERIES is null) then
    begin
      STATUS = -1;
      exit;
    end
  end
  if (coalesce(ID, 0) = 0) then
  begin
    NEW_ID = next value for GEN_WEIGHTING;
    TRIES = 0;
    while (STATUS = 0 and TRIES < 100) do
    begin
      TRIES = TRIES + 1;
      NBR = next value for GEN_WEIGHT_NBR;
      begin
        insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, ID_WEIGHTING_SERIES, ACTION_TYPE,
          VALUE_REAL, VALUE_TARE, VALUE_GROSS, VALUE_NET, ALIBI_NBR, IS_HAND_TARE, ID_UNIT, IS_MODIFIED,
          IS_DELETED, CREATION_DATE, ID_AUTHOR, EDIT_DATE, ID_EDITOR)
        values (:NEW_ID, :NBR, :ID_SCALE, :ID_WEIGHTING_TYPE, :ID_SERIES, coalesce(:ACTION_TYPE, 0),
          coalesce(:VALUE_REAL, 0), coalesce(:VALUE_TARE, 0), coalesce(:VALUE_GROSS, 0), coalesce(:VALUE_NET, 0),
          coalesce(:ALIBI_NBR, 0), coalesce(:IS_HAND_TARE, 0), :ID_UNIT, 0, 0, :NOW, :ID_USER, :NOW, :ID_USER);
        STATUS = 1;
        when gdscode no_dup, gdscode unique_key_violation, gdscode lock_conflict, gdscode deadlock,
             gdscode update_conflict do
        begin
          /* The counter stands below a stored number: it goes on after the highest one. */
          select max(w.WEIGHT_NBR) from WEIGHTING w into :LAST_NBR;
          if (coalesce(LAST_NBR, 0) > gen_id(GEN_WEIGHT_NBR, 0)) then
            LAST_NBR = gen_id(GEN_WEIGHT_NBR, LAST_NBR - gen_id(GEN_WEIGHT_NBR, 0));
        end
      end
    end
    if (STATUS = 0) then
    begin
      NEW_ID = ID;
      exit;
    end
    /* The values written in this transaction belong to the new weighing: they are no change. */
    rdb$set_context('USER_TRANSACTION', 'TARVALO_NEW_WEIGHTING', :NEW_ID);
    exit;
  end
  if (coalesce(ACTION_TYPE, 0) = 2) then
    update WEIGHTING set ID_WEIGHTING_TYPE = :ID_WEIGHTING_TYPE, ID_WEIGHTING_SERIES = :ID_SERIES,
      VALUE_REAL = coalesce(:VALUE_REAL, 0), VALUE_TARE = coalesce(:VALUE_TARE, 0),
      VALUE_GROSS = coalesce(:VALUE_GROSS, 0), VALUE_NET = coalesce(:VALUE_NET, 0),
      ALIBI_NBR = coalesce(:ALIBI_NBR, 0), IS_HAND_TARE = coalesce(:IS_HAND_TARE, 0),
      ACTION_TYPE = 2, EDIT_DATE = :NOW, ID_EDITOR = :ID_USER
    where ID = :ID;
  else
    update WEIGHTING w set w.ID_WEIGHTING_TYPE = :ID_WEIGHTING_TYPE, w.ID_WEIGHTING_SERIES = :ID_SERIES,
      w.EDIT_DATE = :NOW, w.ID_EDITOR = :ID_USER,
      w.IS_MODIFIED = iif(w.ID_WEIGHTING_TYPE is distinct from :ID_WEIGHTING_TYPE
                          or w.ID_WEIGHTING_SERIES is distinct from :ID_SERIES, 1, w.IS_MODIFIED)
    where w.ID = :ID;
  STATUS = 2;
end^

/* WITH_INSERT 0: the number the next new weighing will receive; uses none up.
   WITH_INSERT 1: NEW_NBR becomes the last number given, so the next weighing gets
   NEW_NBR + 1, which is answered; refused (the counter stays, NEXT_NBR is the next
   number as it was) when NEW_NBR + 1 is at or below a stored weighing's number.
   LAST_NBR: the highest number stored, deleted weighings included (0 without any). */
create or alter procedure WEIGHT_NBR_SELECT_NEW (
  WITH_INSERT D_FLAG,
  NEW_NBR integer)
returns (NEXT_NBR integer, LAST_NBR integer)
as
begin
  select coalesce(max(w.WEIGHT_NBR), 0) from WEIGHTING w into :LAST_NBR;
  if (WITH_INSERT = 1 and NEW_NBR >= LAST_NBR) then
    NEXT_NBR = gen_id(GEN_WEIGHT_NBR, NEW_NBR - gen_id(GEN_WEIGHT_NBR, 0)) + 1;
  else
    NEXT_NBR = gen_id(GEN_WEIGHT_NBR, 0) + 1;
end^

set term ; ^

commit;
