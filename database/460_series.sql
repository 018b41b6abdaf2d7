/* Weighing series: the list, the writes of the series list window, and the names of
   new series, which the database hands out so that two stations starting a series at
   the same moment never share one. */

/* Numbers of one day's prefix are looked up by prefix. */
create index IX_WEIGHTING_SERIES_FORMAT on WEIGHTING_SERIES computed by (upper(FORMAT_NUM));

set term ^ ;

/* Live series. ONLY_ACTIVE 0: all of them (ID_IN 0) or the series ID_IN alone.
   ONLY_ACTIVE 1: the active ones and the series ID_IN whatever its state, so that a
   weighing's own series is offered even when it was switched off. */
create or alter procedure WEIGHTING_SERIES_SELECT_LIST (ID_IN D_ID, ONLY_ACTIVE D_FLAG)
returns (
  ID D_ID, NAME D_TEXT100, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP, ID_EDITOR D_ID,
  IS_ACTIVE D_FLAG, NBR integer, FORMAT_NUM D_TEXT50)
as
begin
  for select s.ID, s.NAME, s.CREATION_DATE, s.ID_AUTHOR, s.EDIT_DATE, s.ID_EDITOR, s.IS_ACTIVE, s.NBR, s.FORMAT_NUM
      from WEIGHTING_SERIES s
      where s.IS_DELETED = 0
        and ((coalesce(:ONLY_ACTIVE, 0) = 0 and (coalesce(:ID_IN, 0) = 0 or s.ID = :ID_IN))
          or (coalesce(:ONLY_ACTIVE, 0) = 1 and (s.IS_ACTIVE = 1 or s.ID = :ID_IN)))
      order by s.ID
      into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR, :IS_ACTIVE, :NBR, :FORMAT_NUM
  do suspend;
end^

/* Saves a series of the list window. STATUS 1 inserted (NEW_ID), 2 updated, 4 a delete
   refused because weighings belong to the series (it is switched off instead), 0 a
   built-in series (ids 1-300) or one that does not exist, -1 another live series has
   the name. FORCE_INSERT 1 inserts a row under the given ID when there is none. */
create or alter procedure WEIGHTING_SERIES_INSERT_UPDATE (
  ID D_ID, NAME D_TEXT100, IS_ACTIVE D_FLAG, IS_DELETED D_FLAG, ID_USER D_ID, FORCE_INSERT D_FLAG,
  NBR integer, FORMAT_NUM D_TEXT50)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
declare variable REFS integer;
begin
  NEW_ID = ID;
  STATUS = 0;
  if (coalesce(IS_DELETED, 0) = 0 and exists (
        select 1 from WEIGHTING_SERIES s
        where (case when s.IS_DELETED = 0 then upper(s.NAME) end) = upper(trim(:NAME)) and s.ID <> coalesce(:ID, 0))) then
  begin
    STATUS = -1;
    exit;
  end
  if (coalesce(ID, 0) = 0 or (coalesce(FORCE_INSERT, 0) = 1 and not exists (
        select 1 from WEIGHTING_SERIES s where s.ID = :ID))) then
  begin
    if (coalesce(IS_DELETED, 0) = 1) then
    begin
      STATUS = 2;
      exit;
    end
    begin
      if (coalesce(ID, 0) = 0) then
        NEW_ID = next value for GEN_WEIGHTING_SERIES;
      insert into WEIGHTING_SERIES (ID, NAME, IS_ACTIVE, NBR, FORMAT_NUM, IS_DELETED, CREATION_DATE, ID_AUTHOR)
      values (:NEW_ID, trim(:NAME), coalesce(:IS_ACTIVE, 1), :NBR, :FORMAT_NUM, 0, current_timestamp, :ID_USER);
      STATUS = 1;
      when gdscode no_dup, gdscode unique_key_violation do
      begin
        NEW_ID = 0;
        STATUS = -1;
      end
    end
    exit;
  end
  if (ID <= 300) then
    exit;
  STATUS = 2;
  if (coalesce(IS_DELETED, 0) = 1) then
  begin
    execute procedure ROW_REFERENCE_COUNT ('WEIGHTING_SERIES', :ID) returning_values :REFS;
    if (REFS > 0) then
    begin
      IS_DELETED = 0;
      IS_ACTIVE = 0;
      STATUS = 4;
    end
  end
  begin
    update WEIGHTING_SERIES set NAME = trim(:NAME), IS_ACTIVE = coalesce(:IS_ACTIVE, 0),
      IS_DELETED = coalesce(:IS_DELETED, 0), NBR = :NBR, FORMAT_NUM = :FORMAT_NUM,
      EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER
    where ID = :ID;
    if (row_count = 0) then
      STATUS = 0;
    when gdscode no_dup, gdscode unique_key_violation do
      STATUS = -1;
  end
end^

/* Hands out the name of a new series of a day: FORMAT_NUM (the day's prefix) followed
   by the next number after the highest one of that prefix among live series (1 when
   there is none), and stores the series at once, so that the name is taken. A station
   that meets a name another one has just taken, committed or not, takes the next
   number. STATUS 1 with NEW_ID, NAME and NBR; 3 and no name for an empty prefix;
   0 when no free name was found. */
create or alter procedure WEIGHTING_SERIES_NEW_NAME (FORMAT_NUM D_TEXT50, ID_USER D_ID)
returns (STATUS D_STATUS, NEW_ID D_ID, NAME D_TEXT100, NBR integer)
as
declare variable TRIES integer;
declare variable FOUND D_ID;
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
  into :NBR;
  if (coalesce(NBR, 0) <= 0) then
    NBR = 1;
  else
    NBR = NBR + 1;
  TRIES = 0;
  while (STATUS = 0 and TRIES < 1000) do
  begin
    TRIES = TRIES + 1;
    NAME = FORMAT_NUM || NBR;
    FOUND = null;
    select first 1 s.ID from WEIGHTING_SERIES s
    where (case when s.IS_DELETED = 0 then upper(s.NAME) end) = upper(:NAME)
    into :FOUND;
    if (FOUND is not null) then
      NBR = NBR + 1;
    else
    begin
      NEW_ID = next value for GEN_WEIGHTING_SERIES;
      insert into WEIGHTING_SERIES (ID, NAME, IS_ACTIVE, NBR, FORMAT_NUM, IS_DELETED, CREATION_DATE, ID_AUTHOR)
      values (:NEW_ID, :NAME, 1, :NBR, :FORMAT_NUM, 0, current_timestamp, :ID_USER);
      STATUS = 1;
      when gdscode no_dup, gdscode unique_key_violation, gdscode lock_conflict, gdscode deadlock,
           gdscode update_conflict do
      begin
        NEW_ID = 0;
        NBR = NBR + 1;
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
